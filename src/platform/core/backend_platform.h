// The core every backend shares: the program's files in the backend's folder, the speech
// device VX bound there, the listener, the key path from a backend's key press through the
// listener to the program's console input, and the views that show the page's lines
// elsewhere (a braille display, a terminal, the browser's document). A backend adds only its
// window or page, its event loop and its synthesizer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/key_table.h"
#include "platform/core/listener.h"
#include "pc/platform.h"
#include "platform/core/posix_files.h"
#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"
#include "platform/core/synthesizer_device.h"

// A prompt that begins to read an answer, as the views are told of it.
struct AnswerPrompt {
  std::vector<PageLine> lines;  // the page's lines, the console's left out: the prompt's
  std::string mark;             // what the console shows where the answer goes ("?"), PC codes
  AnswerKind kind = AnswerKind::Text;
  bool newPage = false;  // a new page began since the views were last told of one
};

// An output that shows the page's lines as text. The core alone tells it, from the text the
// page records as it is drawn: never does a view read the canvas or the record itself.
class PageView {
 public:
  virtual ~PageView() = default;
  // The program waits on a page drawn since the views were last told (a page drawn again
  // with the same dots among them): its lines in reading order, the console's too;
  // `newPage` when a new page began since.
  virtual void PageShown(const std::vector<PageLine>& lines, bool newPage) = 0;
  // A prompt begins to read an answer; nothing has been typed yet.
  virtual void AnswerBegun(const AnswerPrompt& prompt) { (void)prompt; }
  // What has been typed so far (PC codes), after each change.
  virtual void AnswerChanged(std::string_view answer) { (void)answer; }
  // Return ended the answer.
  virtual void AnswerEnded() {}
  // False while the view has no use for pages (its output is away): the views are not told
  // then, and are told at a later wait once one wants it.
  virtual bool Wanted() const { return true; }
};

// Where VX's second rule and the listener's rate come from.
struct BackendSpeech {
  std::string preferencesPath;  // the speech preferences file, where the rate is kept
  int rate = 0;                 // words a minute, as read from it
  // VX's second rule: a synthesizer the core owns and speaks through...
  std::unique_ptr<Synthesizer> synthesizer;
  // ... or a device of the backend's own, with what the listener's keys act on (either may be
  // null: VX is then an ordinary file, and the keys act on nothing).
  CharDevice* device = nullptr;
  SpeechControl* control = nullptr;
  // Whether the synthesizer says each character typed at a prompt (never a device's VX).
  TypedEcho echo = TypedEcho::Characters;
};

// The speech a backend starts with, from the listener's preferences file at `path` (what it
// ignores told on standard error): their rate and typed echo, and as VX's second rule the
// synthesizer `make` gives for them. Every backend with a synthesizer is configured here.
BackendSpeech PreferredSpeech(std::string path,
                              const std::function<std::unique_ptr<Synthesizer>(const SpeechPreferences&)>& make);

class BackendPlatform : public Platform {
 public:
  // The program's files are in `folder`.
  BackendPlatform(std::string folder, BackendSpeech speech);
  ~BackendPlatform() override;

  // The next key for the program, after the backend has looked at its events.
  int ReadConsoleByte() final;
  Files& files() final { return listener_->files(); }
  void AnswerChanged(std::string_view answer) final;
  void AnswerEnded() final;
  void AnswerAwaited(AnswerKind kind) final { awaited_ = kind; }

  Listener& listener() { return *listener_; }
  const Listener& listener() const { return *listener_; }
  // The folder that stands for the current directory.
  const std::string& folder() const { return folder_; }
  // `view` is told of pages and answers from now on; it must outlive the platform's use of it.
  void AddView(PageView& view) { views_.push_back(&view); }

  // While a prompt reads an answer: what has been typed so far (PC codes), and where and how
  // large the program's echo of it will be drawn (the page's next text when the answer began).
  bool Answering() const { return answering_; }
  const std::string& answer() const { return answer_; }
  const TextPlace& answerPlace() const { return answerPlace_; }
  // The page as a window presents it: the canvas itself, or while a prompt reads an answer a
  // copy of it with the answer shown large over the line where its echo will be drawn. The
  // canvas is never changed.
  const Canvas& PresentedPage();

 protected:
  // A key went down (`repeat`: held and repeated). The listener acts on it, and its codes are
  // queued for the program. The press is returned for what is the backend's own (full screen)
  // and, for KeyPress::Text, the backend delivers the characters the key types with TypeText.
  KeyPress PressKey(Key key, int modifiers, bool repeat = false);
  // A Ctrl key came up.
  void ReleaseCtrl() { listener_->CtrlUp(); }
  // Typed characters (UTF-8), queued as PC character codes.
  void TypeText(std::string_view utf8);
  // Bytes queued as direct console input delivers them (an extended key is 0, scan code).
  void Deliver(const std::vector<std::uint8_t>& codes);
  // The keys queued for the program.
  std::deque<std::uint8_t>& keyQueue() { return keys_; }
  bool KeysWaiting() const { return !keys_.empty(); }
  // The program is about to wait: the views are told of the page when it was drawn since
  // they were last told.
  void ShowViews();

  // Hooks for the backend, each a no-op by default.
  // Looks at the backend's events before a key is taken; `idle` when no key is queued.
  virtual void PollInput(bool idle) { (void)idle; }
  // A key was queued, so that a backend waiting elsewhere can wake.
  virtual void KeyQueued() {}
  // A new page began.
  virtual void OnPageStarted() {}

 private:
  void PageStarted() final;

  std::string folder_;
  std::unique_ptr<Synthesizer> synthesizer_;  // destroyed after the files that route VX to it
  std::unique_ptr<SynthesizerDevice> synthesizerDevice_;
  std::unique_ptr<PosixFiles> files_;
  std::unique_ptr<Listener> listener_;
  std::deque<std::uint8_t> keys_;
  std::vector<PageView*> views_;
  TypedEcho echo_;
  bool answering_ = false;
  std::string answer_;
  TextPlace answerPlace_;
  std::unique_ptr<Canvas> presented_;  // made when first needed

  // Says the character the change of the answer typed or removed, where the program's speech
  // goes to the synthesizer.
  void EchoChange(std::string_view before, std::string_view after);
  // Tells the views that a prompt begins to read an answer.
  void BeginAnswer();
  AnswerKind awaited_ = AnswerKind::Text;  // the kind of answer the next prompt reads
  std::uint64_t toldGeneration_ = 0;  // the page's generation the views were last told of
  bool pageBegan_ = false;            // a new page began since the views were last told
};
