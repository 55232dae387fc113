/*
 * Replaces leftover speech text with a dot before speaking it.
 */
#include "speech/speech_device.h"

void SpeakStop(Files& files, std::string& speechText, std::int16_t voiceOn) {
  if (voiceOn != 1) return;
  speechText.assign(1, '.');
  Speak(files, speechText);
}
