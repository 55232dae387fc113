// The module of the built-in voice (espeak-ng played through SDL audio).
#include "platform/voice/builtin_voice.h"
#include "platform/voice/speech_driver.h"

extern "C" __attribute__((visibility("default"))) Synthesizer* quil_make_builtin_synthesizer(
    const SpeechPreferences* preferences) {
  return MakeBuiltinSynthesizer(*preferences).release();
}
