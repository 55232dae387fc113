#include "platform/voice/speech_binding.h"

#include "platform/voice/dispatcher_engine.h"
#include "platform/voice/speech_driver.h"

namespace {

class SpeechBinding final : public Synthesizer {
 public:
  explicit SpeechBinding(const SpeechPreferences& preferences) : preferences_(preferences) {
    if (preferences.engine != SpeechEngine::Builtin) dispatcher_ = std::make_unique<DispatcherEngine>(preferences);
  }

  // The server is looked for at each utterance, so a binding that may use it can always be had.
  bool Start() override {
    switch (preferences_.engine) {
      case SpeechEngine::Builtin: return StartBuiltin();
      case SpeechEngine::Dispatcher: return true;
      case SpeechEngine::Automatic: return dispatcher_->Connected() || DispatcherListening() || StartBuiltin();
    }
    return false;
  }
  void Say(std::string text) override {
    if (dispatcher_ && dispatcher_->Say(text)) return;
    if (preferences_.engine != SpeechEngine::Dispatcher && StartBuiltin()) builtin_->Say(std::move(text));
  }
  void EndBlock() override {
    if (dispatcher_) dispatcher_->EndBlock();
    if (builtin_) builtin_->EndBlock();
  }
  void Silence() override {
    if (dispatcher_) dispatcher_->Silence();
    if (builtin_) builtin_->Silence();
  }
  void SetRate(int wordsPerMinute) override {
    preferences_.rate = wordsPerMinute;
    if (dispatcher_) dispatcher_->SetRate(wordsPerMinute);
    if (builtin_) builtin_->SetRate(wordsPerMinute);
  }

 private:
  // The built-in synthesizer, made and started when first needed, at the rate of the moment.
  bool StartBuiltin() {
    if (!builtin_) builtin_ = MakeBuiltinSynthesizer(preferences_);
    return builtin_->Start();
  }

  SpeechPreferences preferences_;
  std::unique_ptr<DispatcherEngine> dispatcher_;
  std::unique_ptr<Synthesizer> builtin_;
};

}  // namespace

std::unique_ptr<Synthesizer> MakeSpeechBinding(const SpeechPreferences& preferences) {
  return std::make_unique<SpeechBinding>(preferences);
}
