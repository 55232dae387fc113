#include "speech/speech_device.h"

#include "platform/speech_channel.h"

void Speak(Files& files, std::string_view speechText) {
  // The device sees exactly the platform's fixed order of operations for one utterance.
  SendUtterance(files, speechText);
}

void SpeakStop(Files& files, std::string& speechText, std::int16_t voiceOn) {
  if (voiceOn != 1) return;
  speechText.assign(1, '.');
  Speak(files, speechText);
}
