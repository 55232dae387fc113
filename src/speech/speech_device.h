// The speech device channel: each utterance is one line written to the device VX in the
// platform's fixed sequence of opens and closes (Speak), and the stop utterance.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/platform.h"
#include "pc/speech_channel.h"  // Speak: one utterance to VX, the same for every binding

// With voice on (only the value 1), sets the speech text to "." and speaks it; the "."
// stays in the speech text. Otherwise does nothing at all.
void SpeakStop(Files& files, std::string& speechText, std::int16_t voiceOn);
