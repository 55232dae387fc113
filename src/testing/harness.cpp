#include "testing/harness.h"

#include <string>

void Harness::Start(std::string_view settings, std::string_view dictionary) {
  platform.WriteFile(kSettingsFile, settings);
  if (!dictionary.empty()) platform.WriteFile("QUIL.DIC", dictionary);
  StartUp(*q);
}

void Harness::Run(Next first) {
  try {
    RunSteps(*q, first);
    ended = true;
  } catch (const ScriptEnd&) {
  }
}

namespace {
// The sign position and digits of a value.
std::string Number(int value) { return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value); }

// The first value and a blank, blanks up to the next multiple of 14 columns, the second
// value and a blank, CR LF.
std::string Line(int first, int second) {
  std::string line = Number(first) + " ";
  line.append(14 - line.size() % 14, ' ');
  return line + Number(second) + " \r\n";
}
}  // namespace

std::string SettingsText(int scaleX, int scaleY, int voiceOn, int monochrome) {
  return Line(scaleX, scaleY) + Line(voiceOn, monochrome);
}
