// The module of the built-in voice (espeak-ng played through SDL audio).
#include "platform/voice/builtin_voice.h"
#include "platform/voice/speech_driver.h"

// The caller owns the returned object, since release() gives up the unique_ptr; `preferences` must
// not be null.
extern "C" __attribute__((visibility("default"))) Synthesizer* quil_make_builtin_synthesizer(
    const SpeechPreferences* preferences) {
  return MakeBuiltinSynthesizer(*preferences).release();
}

// The text replaces what `line` held, so it must point to a live string.
extern "C" __attribute__((visibility("default"))) void quil_sound_device_notice(long settleMs, std::string* line) {
  *line = SoundDeviceNotice(std::chrono::milliseconds(settleMs));
}

extern "C" __attribute__((visibility("default"))) void quil_hold_sound_device_notice() { HoldSoundDeviceNotice(); }
