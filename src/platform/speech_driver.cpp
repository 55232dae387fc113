#include "platform/speech_driver.h"

// No synthesizer yet: VX is an installed device or an ordinary file.
std::unique_ptr<CharDevice> StartSpeechDriver() { return nullptr; }
