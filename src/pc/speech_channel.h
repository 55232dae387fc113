// The speech device VX as the system reaches it: one utterance is a fixed sequence of
// operations on the name, so that every binding of VX sees the same.
#pragma once

#include <string_view>

#include "pc/platform.h"

// True for the name VX, in any case.
bool IsSpeechDeviceName(std::string_view name);

// Sends the text and CR LF to VX: create and close, open for reading and writing, write the
// text, write CR LF, close, open for reading, close. A failed operation is passed over.
void Speak(Files& files, std::string_view speechText);
