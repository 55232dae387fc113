// VX's second rule on the desktop: the listener's Speech Dispatcher server, or the built-in
// synthesizer, chosen at each utterance.
#pragma once

#include <memory>

#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"

// `engine = dispatcher` in the preferences speaks through the server only (an utterance is
// passed over while none is reachable), `engine = builtin` through the built-in synthesizer
// only; without it, each utterance goes to the server when one is reachable and to the
// built-in synthesizer otherwise, which is started only when first needed. Where neither can
// be had, VX is an ordinary file until a server runs. Silence and the rate act on both.
// `makeBuiltin` makes the built-in synthesizer when it is first needed: MakeBuiltinSynthesizer
// where the program links it, LoadBuiltinSynthesizer where it comes from its module.
using BuiltinMaker = std::unique_ptr<Synthesizer> (*)(const SpeechPreferences& preferences);
std::unique_ptr<Synthesizer> MakeSpeechBinding(const SpeechPreferences& preferences, BuiltinMaker makeBuiltin);
