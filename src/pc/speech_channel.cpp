#include "pc/speech_channel.h"

namespace {
constexpr char kDevice[] = "VX";
constexpr char kLineEnd[] = "\r\n";
}  // namespace

bool IsSpeechDeviceName(std::string_view name) {
  return name.size() == 2 && (name[0] == 'V' || name[0] == 'v') && (name[1] == 'X' || name[1] == 'x');
}

void Speak(Files& files, std::string_view speechText) {
  // A binding that collects an utterance speaks it at the second open.
  files.Close(files.Create(kDevice));
  int output = files.Open(kDevice, OpenMode::ReadWrite);
  if (output >= 0) {
    files.Write(output, speechText.data(), static_cast<int>(speechText.size()));
    files.Write(output, kLineEnd, 2);
    files.Close(output);
  }
  files.Close(files.Open(kDevice, OpenMode::Read));
}
