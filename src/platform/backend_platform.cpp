/*
 * Carries key presses to the program's console input and the drawn page to the views. A press is
 * translated, told to the listener, and its codes join a byte queue that ReadConsoleByte empties
 * from the front. The constructor builds device, files and listener each upon the one before.
 * Pages are told by comparing the canvas's dots with a saved copy.
 */
#include "platform/backend_platform.h"

#include <algorithm>
#include <utility>

#include "platform/pc_charset.h"

BackendPlatform::BackendPlatform(std::string folder, BackendSpeech speech)
    : folder_(std::move(folder)), synthesizer_(std::move(speech.synthesizer)) {
  CharDevice* device = speech.device;
  SpeechControl* control = speech.control;
  // A synthesizer, when given, takes the place of both the device and the control passed in.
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
  // The backend hears it is idle only when the queue is empty; if still empty after that, the
  // result is -1.
  PollInput(keys_.empty());
  if (keys_.empty()) return -1;
  const int b = keys_.front();
  keys_.pop_front();
  listener_->KeyRead();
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
  listener_->StartPage();
  OnPageStarted();
}

void BackendPlatform::ShowViews() {
  if (views_.empty()) return;
  // A page drawn again with the same dots is not told twice.
  if (viewsShown_ && std::equal(shown_.begin(), shown_.end(), canvas.dots.begin(), canvas.dots.end())) return;
  shown_.assign(canvas.dots.begin(), canvas.dots.end());
  viewsShown_ = true;
  const std::vector<PageLine> lines = ReadPageLines(canvas);
  for (PageView* view : views_) view->PageShown(lines);
}

void BackendPlatform::AnswerChanged(std::string_view answer) {
  for (PageView* view : views_) view->AnswerChanged(answer);
}

void BackendPlatform::AnswerEnded() {
  for (PageView* view : views_) view->AnswerEnded();
}
