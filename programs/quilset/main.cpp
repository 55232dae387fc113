// QUILSET: asks for voice, print size and screen, writes QUILMOR.DAT, closes its window (or
// gives the terminal back) and hands over to the QUILMOR beside it.
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "host/command_line.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/terminal/terminal_platform.h"
#include "platform/voice/speech_driver.h"
#include "host/handover.h"
#include "host/termination.h"
#include "setup/quilset.h"

QUIL_HOLD_ENDING_SIGNALS_AT_FIRST;

namespace {

// A failure is told on standard error with exit code 1, however the page that says it ends:
// with a key, or with the input's end or the window closed while it waits.
int Failed(const char* line) {
  std::fprintf(stderr, "quilset: %s\n", line);
  return 1;
}

// Runs the dialogue; false when QUILMOR.DAT could not be replaced, its page shown.
bool SettingsSaved(Quilset& q) {
  try {
    return RunSetup(q);
  } catch (const ProgramEnd&) {
    if (q.settingsNotSaved) return false;
    throw;
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr ProgramText kProgram{"quilset",
                                 "Asks for voice, print size and screen, writes QUILMOR.DAT and starts quilmor."};
  EndAtOnceOnTermination();
  if (const std::optional<int> exitCode = HandleArguments(kProgram, argc, argv, std::cout, std::cerr))
    return *exitCode;
  try {
    BiosDataArea bios;
    const bool text = TextRequested(argc, argv);
    // The sound device's absence is told once, by the QUILMOR this hands over to, where voice
    // was chosen (the window speaks its first pages whatever the answer).
    HoldSoundDeviceNotice();
    {
      std::unique_ptr<Platform> platform = text ? MakeTerminalPlatform() : MakeDesktopPlatform("QUILSET");
      Quilset q(*platform);
      q.speakBeforeTheChoice = !text;  // the terminal is read by the user's own screen reader
      if (!SettingsSaved(q)) return Failed("QUILMOR.DAT cannot be written here; the old settings are kept");
      if (!QuilmorBesideThisProgram()) {
        try {
          EndingPage(q, kQuilmorMissingLines);
        } catch (const ProgramEnd&) {
        }
        return Failed("settings saved, but no quilmor beside quilset to start");
      }
      bios = platform->bios;
    }  // the window closes (the terminal is itself again) before QUILMOR takes its own
    if (const std::optional<std::string> failure = HandOver(bios, text)) {
      std::fprintf(stderr, "quilset: settings saved, but %s\n", failure->c_str());
      return 1;
    }
    return 0;
  } catch (const ProgramEnd& end) {
    return end.exitCode;  // the window was closed: nothing written, nothing started
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quilset: %s\n", e.what());
    return 1;
  }
}
