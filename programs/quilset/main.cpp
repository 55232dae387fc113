// QUILSET: asks for voice, print size and screen, writes QUILMOR.DAT, closes its window (or
// gives the terminal back) and hands over to the QUILMOR beside it.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/command_line.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/handover.h"
#include "setup/quilset.h"

int main(int argc, char** argv) {
  constexpr ProgramText kProgram{"quilset",
                                 "Asks for voice, print size and screen, writes QUILMOR.DAT and starts quilmor."};
  if (const std::optional<int> exitCode = HandleArguments(kProgram, argc, argv, std::cout, std::cerr))
    return *exitCode;
  try {
    BiosDataArea bios;
    const bool text = TextRequested(argc, argv);
    {
      std::unique_ptr<Platform> platform = text ? MakeTerminalPlatform() : MakeDesktopPlatform("QUILSET");
      Quilset q(*platform);
      RunSetup(q);
      bios = platform->bios;
    }  // the window closes (the terminal is itself again) before QUILMOR takes its own
    HandOver(bios, text);
    return 0;
  } catch (const ProgramEnd& end) {
    return end.exitCode;  // the window was closed: nothing written, nothing started
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quilset: %s\n", e.what());
    return 1;
  }
}
