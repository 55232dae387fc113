// What the terminal edition writes for a key script, as the lines the test backend draws show
// in dots, on standard output. QUILSET's run goes on into QUILMOR when its keys hand over to
// it, with the settings it wrote and the rest of the script.
// Usage: expected_text [--page-record] quilset KEYS
//        expected_text [--page-record] quilmor SCALE_X SCALE_Y VOICE MONOCHROME KEYS
// With --page-record the text is the terminal's own page record of the test backend's pages,
// for tests of the same keys giving the same text in the terminal as here.
// KEYS are the bytes typed ("\r" is Return). The run stops where the program waits for a key
// after the last one, as the terminal edition ends when its standard input ends.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/menu.h"
#include "display/session.h"
#include "frame/startup.h"
#include "host/handover.h"
#include "setup/quilset.h"
#include "terminal/recording_platform.h"
#include "testing/harness.h"

namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// QUILMOR from its settings and the default dictionary, in a folder of its own.
ShownText shownText = ShownText::Dots;

std::string RunQuilmor(const std::string& settings, std::string keys) {
  RecordingPlatform platform(std::move(keys), shownText);
  platform.WriteFile(kSettingsFile, settings);
  platform.WriteFile("QUIL.DIC", ReadWhole(QUIL_DATA_DIR "/QUIL.DIC"));
  auto q = std::make_unique<Quilmor>(platform);
  try {
    StartUp(*q);
    RunSteps(*q, {MainMenu});
  } catch (const ScriptEnd&) {
  } catch (const ProgramEnd&) {
  }
  return platform.Record();
}

std::string RunQuilset(std::string keys) {
  RecordingPlatform platform(std::move(keys), shownText);
  Quilset q(platform);
  try {
    RunSetup(q);
  } catch (const ScriptEnd&) {
    return platform.Record();
  } catch (const ProgramEnd&) {
    return platform.Record();
  }
  std::string record = platform.Record();
  const std::optional<std::string> command = BufferedCommandLine(platform.bios);
  if (command && NamesQuilmor(*command))
    record += RunQuilmor(platform.ReadFile(kSettingsFile), std::string(platform.Unread()));
  return record;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--page-record") {
    shownText = ShownText::PageRecord;
    args.erase(args.begin());
  }
  std::string record;
  if (args.size() == 2 && args[0] == "quilset") {
    record = RunQuilset(args[1]);
  } else if (args.size() == 6 && args[0] == "quilmor") {
    record = RunQuilmor(SettingsText(std::stoi(args[1]), std::stoi(args[2]), std::stoi(args[3]), std::stoi(args[4])),
                        args[5]);
  } else {
    std::fprintf(stderr, "usage: expected_text [--page-record] quilset KEYS\n"
                         "       expected_text [--page-record] quilmor SCALE_X SCALE_Y VOICE MONOCHROME KEYS\n");
    return 2;
  }
  std::fwrite(record.data(), 1, record.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
