#include "speech/speech_device.h"

namespace {
constexpr char kDevice[] = "VX";
constexpr char kLineEnd[] = "\r\n";
}  // namespace

void Speak(Files& files, std::string_view speechText) {
  // The device sees exactly this order of operations; a driver that must hold the program
  // until the line is heard does so in the second open.
  files.Close(files.Create(kDevice));
  int output = files.Open(kDevice, OpenMode::ReadWrite);
  if (output >= 0) {
    files.Write(output, speechText.data(), static_cast<int>(speechText.size()));
    files.Write(output, kLineEnd, 2);
    files.Close(output);
  }
  files.Close(files.Open(kDevice, OpenMode::Read));
}

void SpeakStop(Files& files, std::string& speechText, std::int16_t voiceOn) {
  if (voiceOn != 1) return;
  speechText.assign(1, '.');
  Speak(files, speechText);
}
