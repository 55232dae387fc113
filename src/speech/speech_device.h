// The speech device channel: each utterance is one line written to the device VX in its
// own fixed sequence of opens and closes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Sends the text and CR LF to VX: create and close, open for reading and writing, write the
// text, write CR LF, close, open for reading, close. A failed operation is passed over.
void Speak(Files& files, std::string_view speechText);

// With voice on (only the value 1), sets the speech text to "." and speaks it; the "."
// stays in the speech text. Otherwise does nothing at all.
void SpeakStop(Files& files, std::string& speechText, std::int16_t voiceOn);
