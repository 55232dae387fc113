// The built-in voice, reached through its module (quilmor-voice.so) by a program that does
// not link it: the terminal's libraries stay the terminal's until the voice first speaks.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/synthesizer.h"
#include "platform/prefs/speech_preferences.h"

// The module's one function: a new built-in synthesizer with these preferences, as
// MakeBuiltinSynthesizer makes it.
extern "C" Synthesizer* quil_make_builtin_synthesizer(const SpeechPreferences* preferences);

// The built-in synthesizer from its module; where the module cannot be loaded (one line on
// standard error says why), a synthesizer that never starts, so that VX is an ordinary file.
std::unique_ptr<Synthesizer> LoadBuiltinSynthesizer(const SpeechPreferences& preferences);

// The modules' own SoundDeviceNotice and HoldSoundDeviceNotice (those of every module that
// holds the built-in voice: the voice's, the window's), called by a program that reaches
// the voice through them.
extern "C" void quil_sound_device_notice(long settleMs, std::string* line);
extern "C" void quil_hold_sound_device_notice();
// SoundDeviceNotice of the built-in voice's module; empty when it has not been loaded.
std::string BuiltinVoiceNotice(std::chrono::milliseconds settle);
// HoldSoundDeviceNotice in every module of the voice, loaded now or later.
void HoldBuiltinVoiceNotice();
