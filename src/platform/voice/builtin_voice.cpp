#include "platform/voice/builtin_voice.h"

#include <cstdio>
#include <string>

#include "platform/core/module.h"

namespace {

// Where the module cannot be had: never starts.
class NoSynthesizer final : public Synthesizer {
 public:
  bool Start() override { return false; }
  void Say(std::string) override {}
  void EndBlock() override {}
  void Silence() override {}
  void SetRate(int) override {}
};

}  // namespace

std::unique_ptr<Synthesizer> LoadBuiltinSynthesizer(const SpeechPreferences& preferences) {
  std::string error;
  // The type comes from the header's declaration, which decltype names without needing the symbol
  // at link time.
  const auto make = reinterpret_cast<decltype(&quil_make_builtin_synthesizer)>(
      ModuleFunction("quilmor-voice.so", "quil_make_builtin_synthesizer", error));
  if (!make) {
    std::fprintf(stderr, "the built-in voice cannot be loaded (%s)\n", error.c_str());
    return std::make_unique<NoSynthesizer>();
  }
  return std::unique_ptr<Synthesizer>(make(&preferences));
}

std::string BuiltinVoiceNotice(std::chrono::milliseconds settle) {
  const auto notice = reinterpret_cast<decltype(&quil_sound_device_notice)>(
      LoadedModuleFunction("quilmor-voice.so", "quil_sound_device_notice"));
  std::string line;
  // Without the function the line stays empty, which callers read as no notice.
  if (notice) notice(static_cast<long>(settle.count()), &line);
  return line;
}

void HoldBuiltinVoiceNotice() { CallInEveryModule("quil_hold_sound_device_notice"); }
