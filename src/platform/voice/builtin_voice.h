// The built-in voice, reached through its module (quilmor-voice.so) by a program that does
// not link it: the terminal's libraries stay the terminal's until the voice first speaks.
#pragma once

#include <memory>

#include "platform/core/synthesizer.h"
#include "platform/prefs/speech_preferences.h"

// The module's one function: a new built-in synthesizer with these preferences, as
// MakeBuiltinSynthesizer makes it.
extern "C" Synthesizer* quil_make_builtin_synthesizer(const SpeechPreferences* preferences);

// The built-in synthesizer from its module; where the module cannot be loaded (one line on
// standard error says why), a synthesizer that never starts, so that VX is an ordinary file.
std::unique_ptr<Synthesizer> LoadBuiltinSynthesizer(const SpeechPreferences& preferences);
