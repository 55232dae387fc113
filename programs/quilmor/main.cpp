// QUILMOR: the talking, large-print tutor and calculator for clinical inference.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "frame/menu.h"
#include "display/session.h"
#include "frame/startup.h"
#include "host/command_line.h"
#include "host/handover.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "host/termination.h"

QUIL_HOLD_ENDING_SIGNALS_AT_FIRST;

namespace {

// The terminal's line before the first page when the settings cannot be read: every setting
// is then 0, and nothing is drawn or spoken but the lines written here.
std::string_view SettingsNotice() {
  if (std::ifstream(kSettingsFile)) return {};
  return "No QUILMOR.DAT here, so every setting is 0 (no print, no voice): quilset --text chooses the settings.";
}

}  // namespace

int main(int argc, char** argv) {
  constexpr ProgramText kProgram{"quilmor", "A talking, large-print tutor and calculator for clinical inference."};
  EndAtOnceOnTermination();
  if (const std::optional<int> exitCode = HandleArguments(kProgram, argc, argv, std::cout, std::cerr))
    return *exitCode;
  const bool text = TextRequested(argc, argv);
  // A first start from the desktop's menu entry or a first `--home`: the settings are asked
  // for first, in the same edition.
  if (ParseArguments(argc, argv) == Invocation::Home) {
    if (const std::optional<std::string> failure = SetupFirstWhereNoSettings(text))
      std::fprintf(stderr, "quilmor: no settings yet, and %s; starting without them\n", failure->c_str());
  }
  try {
    std::unique_ptr<Platform> platform = text ? MakeTerminalPlatform(SettingsNotice()) : MakeDesktopPlatform("QUILMOR");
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
