#include "platform/core/listener.h"

#include <cstdio>

#include "pc/speech_channel.h"
#include "platform/prefs/speech_preferences.h"

namespace {

// A page says a few dozen lines; past this much nothing more is kept for saying it again.
constexpr size_t kPageUtterances = 256;
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

int Listener::Recorder::Track(int handle, std::string_view name) {
  if (handle >= 0 && IsSpeechDeviceName(name)) {
    handle_ = handle;
    utterance_.clear();
  }
  return handle;
}

int Listener::Recorder::Create(std::string_view name) { return Track(files_.Create(name), name); }

int Listener::Recorder::CreateNew(std::string_view name) { return Track(files_.CreateNew(name), name); }

int Listener::Recorder::Open(std::string_view name, OpenMode mode) {
  int handle = files_.Open(name, mode);
  return mode == OpenMode::Read ? handle : Track(handle, name);
}

int Listener::Recorder::Write(int handle, const void* buffer, int count) {
  int written = files_.Write(handle, buffer, count);
  if (handle == handle_ && written > 0) utterance_.append(static_cast<const char*>(buffer), written);
  return written;
}

void Listener::Recorder::Close(int handle) {
  files_.Close(handle);
  if (handle != handle_ || handle < 0) return;
  handle_ = -1;
  if (utterance_.empty()) return;  // the create of an utterance writes nothing
  sent = true;
  if (watch) watch(utterance_);
  if (recording && page.size() < kPageUtterances) page.push_back(std::move(utterance_));
  utterance_.clear();
}

Listener::Listener(Files& files, SpeechControl* control, std::string preferencesPath, int rate)
    : recorder_(files), control_(control), preferencesPath_(std::move(preferencesPath)), rate_{rate} {}

void Listener::KeyDown(ListenerKey key, bool repeat) {
  const bool own = key == ListenerKey::SayPageAgain || key == ListenerKey::Faster || key == ListenerKey::Slower;
  if (repeat && own) return;
  ctrlAlone_ = key == ListenerKey::Ctrl;
  switch (key) {
    case ListenerKey::Other: Silence(); break;
    case ListenerKey::Modifier:
    case ListenerKey::Ctrl: break;
    case ListenerKey::SayPageAgain: SayPageAgain(); break;
    case ListenerKey::Faster: ChangeRate(true); break;
    case ListenerKey::Slower: ChangeRate(false); break;
  }
}

void Listener::CtrlUp() {
  if (ctrlAlone_) Silence();
  ctrlAlone_ = false;
}

void Listener::Silence() {
  if (!recorder_.sent) return;  // nothing said since the last silence
  recorder_.sent = false;
  if (control_) control_->Silence();
}

void Listener::Send(std::string_view text) {
  recorder_.recording = false;
  Speak(recorder_, text);
  recorder_.recording = true;
}

// The page's utterances are sent again as they were, each without its CR LF, which the
// sending adds, so every binding of VX receives the same bytes as the first time.
void Listener::SayPageAgain() {
  Silence();
  const std::vector<std::string> page = recorder_.page;
  for (std::string_view utterance : page) {
    if (utterance.ends_with(kLineEnd)) utterance.remove_suffix(kLineEnd.size());
    Send(utterance);
  }
}

// The new rate is kept and used at once; at a bound nothing changes and nothing is kept, and
// the word says the bound. The word is said only where the page is spoken, so a program
// without voice never starts a synthesizer for it.
void Listener::ChangeRate(bool faster) {
  Silence();
  const int before = rate();
  rate_ = NextRate(rate_, faster);
  const bool changed = rate() != before;
  if (changed) {
    for (const std::string& warning : SaveSpeechRate(preferencesPath_, rate())) {
      if (!rateNotKeptTold_) std::fprintf(stderr, "%s\n", warning.c_str());
      rateNotKeptTold_ = true;
    }
  }
  if (control_) control_->SetRate(rate());
  if (recorder_.page.empty()) return;
  if (changed) Send(faster ? "faster " : "slower ");
  else Send(faster ? "fastest " : "slowest ");
}
