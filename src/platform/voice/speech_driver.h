// The built-in speech driver: espeak-ng synthesizing on a thread of its own, played through
// SDL audio. Nothing runs before its first utterance: Start has the speaking thread bring up
// the synthesizer, SDL's audio and its device, and never waits for them (a sound server may
// never answer); the device (and SDL's audio with it) is let go again when speech has
// ended, after the "." of a block or when nothing is queued for a moment, so no audio thread
// runs while the program waits.
#pragma once

#include <memory>

#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"

// The synthesizer is one per process, so only one driver may run at a time.
std::unique_ptr<Synthesizer> MakeBuiltinSynthesizer(const SpeechPreferences& preferences);
