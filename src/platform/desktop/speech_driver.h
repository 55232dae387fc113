// The built-in speech driver: a synthesizer and an audio device behind the name VX.
#pragma once

#include <functional>
#include <memory>

#include "platform/platform.h"

// Starts the built-in driver; null when no synthesizer or no audio device can be started,
// and VX then falls back to an ordinary file.
//
// The driver collects the bytes of one utterance from the create on, and speaks them in the
// last open (for reading), which returns once the line has been heard, or at once for a
// lone "." or when the audio device has gone. `beforeSpeaking`, when given, runs just before
// a line is spoken: the window presents its canvas there, so the line is seen as it is heard.
// The synthesizer is one per process, so only one driver may run at a time.
std::unique_ptr<CharDevice> StartSpeechDriver(std::function<void()> beforeSpeaking = {});
