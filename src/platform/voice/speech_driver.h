// The built-in speech driver: espeak-ng synthesizing on a thread of its own, played through
// SDL audio. Nothing runs before its first utterance: Start has the speaking thread bring up
// the synthesizer, SDL's audio and its device, and never waits for them (a sound server may
// never answer); the device (and SDL's audio with it) is let go again when speech has
// ended, after the "." of a block or when nothing is queued for a moment, so no audio thread
// runs while the program waits.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"

// The synthesizer is one per process, so only one driver may run at a time.
std::unique_ptr<Synthesizer> MakeBuiltinSynthesizer(const SpeechPreferences& preferences);

// The line that says the built-in voice has no sound device, the first time it found none;
// empty when there is none to tell, or it was taken before: a backend tells it where it
// belongs, once. Waits up to `settle` for a driver still bringing its device up.
std::string SoundDeviceNotice(std::chrono::milliseconds settle = std::chrono::milliseconds(0));
// From now on nothing is told in this process: where speech may be heard before the listener
// chose voice output (QUILSET's window), the program after it tells the notice.
void HoldSoundDeviceNotice();
