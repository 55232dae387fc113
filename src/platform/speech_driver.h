// The built-in speech driver: a synthesizer and an audio device behind the name VX.
#pragma once

#include <memory>

#include "platform/platform.h"

// Starts the built-in driver; null when no synthesizer or no audio device can be started,
// and VX then falls back to an ordinary file.
std::unique_ptr<CharDevice> StartSpeechDriver();
