#include "platform/core/backend_platform.h"

#include <algorithm>
#include <utility>

#include "platform/core/answer_overlay.h"
#include "pc/console.h"
#include "pc/pc_charset.h"
#include "platform/core/speech_wording.h"

BackendSpeech PreferredSpeech(std::string path,
                              const std::function<std::unique_ptr<Synthesizer>(const SpeechPreferences&)>& make) {
  const SpeechPreferences preferences = LoadSpeechPreferences(path);
  BackendSpeech speech;
  speech.preferencesPath = std::move(path);
  speech.rate = preferences.rate;
  speech.echo = preferences.echo;
  speech.synthesizer = make(preferences);
  return speech;
}

BackendPlatform::BackendPlatform(std::string folder, BackendSpeech speech)
    : folder_(std::move(folder)), synthesizer_(std::move(speech.synthesizer)), echo_(speech.echo) {
  CharDevice* device = speech.device;
  SpeechControl* control = speech.control;
  if (synthesizer_) {
    synthesizerDevice_ = std::make_unique<SynthesizerDevice>(*synthesizer_);
    device = synthesizerDevice_.get();
    control = synthesizer_.get();
  }
  files_ = std::make_unique<PosixFiles>(folder_, device);
  listener_ = std::make_unique<Listener>(*files_, control, std::move(speech.preferencesPath), speech.rate);
}

BackendPlatform::~BackendPlatform() {
  // The listener before the files it passes on to, the files before the device VX goes to.
  listener_.reset();
  files_.reset();
}

int BackendPlatform::ReadConsoleByte() {
  PollInput(keys_.empty());
  if (keys_.empty()) return -1;
  const int b = keys_.front();
  keys_.pop_front();
  return b;
}

KeyPress BackendPlatform::PressKey(Key key, int modifiers, bool repeat) {
  KeyPress press = TranslateKey(key, modifiers);
  // The listener hears of every key before the program sees it.
  listener_->KeyDown(press.role, repeat);
  if (press.kind == KeyPress::Codes) Deliver(press.codes);
  return press;
}

void BackendPlatform::TypeText(std::string_view utf8) { Deliver(PcText(utf8)); }

void BackendPlatform::Deliver(const std::vector<std::uint8_t>& codes) {
  if (codes.empty()) return;
  keys_.insert(keys_.end(), codes.begin(), codes.end());
  KeyQueued();
}

void BackendPlatform::PageStarted() {
  pageBegan_ = true;
  listener_->StartPage();
  OnPageStarted();
}

// While an answer is read, the views follow it instead: the page's changes are its echo.
void BackendPlatform::ShowViews() {
  if (views_.empty() || answering_ || canvas.text.generation() == toldGeneration_) return;
  if (std::none_of(views_.begin(), views_.end(), [](const PageView* view) { return view->Wanted(); })) return;
  toldGeneration_ = canvas.text.generation();
  const bool newPage = std::exchange(pageBegan_, false);
  const std::vector<PageLine> lines = canvas.text.Lines();
  for (PageView* view : views_) view->PageShown(lines, newPage);
}

void BackendPlatform::BeginAnswer() {
  AnswerPrompt prompt;
  for (PageLine& line : canvas.text.Lines())
    if (!line.console) prompt.lines.push_back(std::move(line));
  prompt.mark = ConsoleTextBeforeCursor(*this);
  prompt.kind = awaited_;
  prompt.newPage = std::exchange(pageBegan_, false);
  toldGeneration_ = canvas.text.generation();
  awaited_ = AnswerKind::Text;
  for (PageView* view : views_) view->AnswerBegun(prompt);
}

void BackendPlatform::AnswerChanged(std::string_view answer) {
  if (!answering_) {
    answering_ = true;
    answerPlace_ = nextText;
    BeginAnswer();
  }
  EchoChange(answer_, answer);
  if (answer == answer_) return;
  answer_.assign(answer);
  for (PageView* view : views_) view->AnswerChanged(answer);
}

void BackendPlatform::AnswerEnded() {
  answering_ = false;
  answer_.clear();
  for (PageView* view : views_) view->AnswerEnded();
}

// Only a synthesizer binding hears it, and only while the page is spoken there: never a
// FIFO or device VX, whose bytes stay the program's own, nor the ordinary file VX, and not
// where the program's voice is off.
void BackendPlatform::EchoChange(std::string_view before, std::string_view after) {
  if (echo_ != TypedEcho::Characters || !synthesizer_) return;
  char changed = 0;
  if (after.size() == before.size() + 1 && after.starts_with(before)) changed = after.back();
  else if (before.size() == after.size() + 1 && before.starts_with(after)) changed = before.back();
  else return;
  if (listener_->page().empty() || files_->LastVxRoute() != PosixFiles::VxRoute::Builtin) return;
  std::string wording = TypedCharacterWording(static_cast<std::uint8_t>(changed));
  if (wording.empty()) return;
  synthesizer_->Say(std::move(wording));
  listener_->SpokeAside();
}

const Canvas& BackendPlatform::PresentedPage() {
  if (!answering_ || !answerPlace_.Known() || answer_.empty()) return canvas;
  if (!presented_) presented_ = std::make_unique<Canvas>();
  presented_->dots = canvas.dots;  // the dots alone: the record is not presented
  PaintAnswerOverlay(*presented_, answerPlace_, answer_);
  return *presented_;
}
