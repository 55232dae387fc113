// QUILMOR: the talking, large-print tutor and calculator for clinical inference.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "frame/menu.h"
#include "frame/startup.h"
#include "host/command_line.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "host/termination.h"

QUIL_HOLD_ENDING_SIGNALS_AT_FIRST;

int main(int argc, char** argv) {
  constexpr ProgramText kProgram{"quilmor", "A talking, large-print tutor and calculator for clinical inference."};
  EndAtOnceOnTermination();
  if (const std::optional<int> exitCode = HandleArguments(kProgram, argc, argv, std::cout, std::cerr))
    return *exitCode;
  try {
    std::unique_ptr<Platform> platform =
        TextRequested(argc, argv) ? MakeTerminalPlatform() : MakeDesktopPlatform("QUILMOR");
    auto q = std::make_unique<Quilmor>(*platform);
    StartUp(*q);
    RunSteps(*q, {MainMenu});
    return 0;
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quilmor: %s\n", e.what());
    return 1;
  }
}
