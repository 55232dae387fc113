// What the test backend gives for a run of keys, for the browser tests to compare with: the
// utterances that reached VX (decoded from the PC character set, without their CR LF), one
// JSON string a line on standard output, the canvas's colour numbers (640 by 350 bytes)
// in a file, and the lines the page text reader finds on that canvas (the typed echo left
// out), one a line in UTF-8, in the file of that name with ".lines" added, and the page as the
// core presents it (at a prompt, the answer being typed shown large over it) in the file of
// that name with ".presented" added.
// Usage: expected_run quilset KEYS DOTS_FILE
//        expected_run quilmor SCALE_X SCALE_Y VOICE MONOCHROME KEYS DOTS_FILE
// KEYS are the bytes the console delivers ("\r" is Enter). The run stops where the program
// waits for a key after the last one.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/page_text.h"
#include "pc/pc_charset.h"
#include "setup/quilset.h"
#include "testing/harness.h"

namespace {

void PrintUtterances(const CaptureDevice& vx) {
  for (std::string utterance : vx.Utterances()) {
    if (utterance.ends_with("\r\n")) utterance.resize(utterance.size() - 2);
    std::string json = "\"";
    for (char c : PcToUtf8(utterance)) {
      if (c == '"' || c == '\\') json += '\\';
      json += c;
    }
    std::printf("%s\"\n", json.c_str());
  }
}

bool WriteCanvas(const Canvas& canvas, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(canvas.dots.data()), static_cast<std::streamsize>(canvas.dots.size()));
  return static_cast<bool>(out);
}

bool WriteDots(TestPlatform& platform, const std::string& path) {
  std::ofstream lines(path + ".lines", std::ios::binary | std::ios::trunc);
  for (const PageLine& line : ReadPageLines(platform.canvas))
    if (!line.console) lines << PcToUtf8(line.text) << '\n';
  return WriteCanvas(platform.canvas, path) && WriteCanvas(platform.PresentedPage(), path + ".presented") && lines;
}

int Usage() {
  std::fprintf(stderr, "usage: expected_run quilset KEYS DOTS_FILE\n"
                       "       expected_run quilmor SCALE_X SCALE_Y VOICE MONOCHROME KEYS DOTS_FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "quilset") {
    TestPlatform platform;
    platform.Type(args[1]);
    Quilset q(platform);
    try {
      RunSetup(q);
    } catch (const ScriptEnd&) {
    }
    PrintUtterances(platform.vx);
    return WriteDots(platform, args[2]) ? 0 : 1;
  }
  if (args.size() == 7 && args[0] == "quilmor") {
    // The site embeds the default dictionary; so does this run.
    std::ifstream dictionaryFile(QUIL_DATA_DIR "/QUIL.DIC", std::ios::binary);
    const std::string dictionary((std::istreambuf_iterator<char>(dictionaryFile)), std::istreambuf_iterator<char>());
    Harness h;
    h.Start(SettingsText(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])), dictionary);
    h.platform.Type(args[5]);
    h.Run();
    PrintUtterances(h.platform.vx);
    return WriteDots(h.platform, args[6]) ? 0 : 1;
  }
  return Usage();
}
