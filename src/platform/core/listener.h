// What every backend does for a listener: any key silences the speech; Ctrl alone silences
// without being a key; Ctrl+Left says the current page again, Ctrl+Up and Ctrl+Down make
// speech faster and slower and keep the rate in the speech preferences. A backend maps its
// own keys to ListenerKey and hands the program `files()`, through which everything sent to
// VX since the page began is recorded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/platform.h"
#include "platform/prefs/speech_preferences.h"
#include "platform/core/synthesizer.h"

// The part a key plays for the listener.
enum class ListenerKey {
  Other,         // a key the program receives: silences
  Modifier,      // Shift, Alt, Alt+Enter and the like: silences nothing
  Ctrl,          // a Ctrl key: released with no other key between, it silences
  SayPageAgain,  // Ctrl+Left: the platform's own, as are the two below
  Faster,        // Ctrl+Up
  Slower,        // Ctrl+Down
};

class Listener {
 public:
  // `files` are the backend's, where VX is bound; `control` is the synthesizer binding at VX's
  // second rule (null when there is none); `preferencesPath` is where the rate is kept and
  // `rate` the rate read from it.
  Listener(Files& files, SpeechControl* control, std::string preferencesPath, int rate);
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // The files as the program sees them: every operation goes to the backend's files.
  Files& files() { return recorder_; }
  // A new page begins (the graphics mode is set): what it says is recorded from now on.
  void StartPage() { recorder_.page.clear(); }
  // A key went down (`repeat`: held down and repeated); the platform's own keys act here,
  // once however long they are held, and never reach the program.
  void KeyDown(ListenerKey key, bool repeat = false);
  // A Ctrl key came up.
  void CtrlUp();
  // A scripted key, pressed as the program reads it: what was said before it is cut. A real
  // key silences when it goes down (KeyDown), never what is said after it.
  void KeyRead() { Silence(); }
  // Something was said past VX (an answer's typed character): the next key silences it.
  void SpokeAside() { recorder_.sent = true; }

  // Calls `watch` with each utterance as VX received it (CR LF included), those the
  // listener sends itself among them, as it is sent.
  void WatchUtterances(std::function<void(std::string_view)> watch) { recorder_.watch = std::move(watch); }

  int rate() const { return StepRate(rate_); }
  // The utterances of the current page, each as VX received it (CR LF included).
  const std::vector<std::string>& page() const { return recorder_.page; }

 private:
  // Passes every operation on; the bytes written to VX in an open for writing are one
  // utterance, kept for the page when `recording`.
  class Recorder final : public Files {
   public:
    explicit Recorder(Files& files) : files_(files) {}
    int Create(std::string_view name) override;
    int CreateNew(std::string_view name) override;
    int CreateUnique(std::string_view stem, std::string& name) override { return files_.CreateUnique(stem, name); }
    int Open(std::string_view name, OpenMode mode) override;
    int Read(int handle, void* buffer, int count) override { return files_.Read(handle, buffer, count); }
    int Write(int handle, const void* buffer, int count) override;
    void Close(int handle) override;
    bool Sync(int handle) override { return files_.Sync(handle); }
    bool Replace(std::string_view from, std::string_view to) override { return files_.Replace(from, to); }
    bool Remove(std::string_view name) override { return files_.Remove(name); }

    std::vector<std::string> page;
    bool recording = true;
    bool sent = false;  // something reached VX since the last silence
    std::function<void(std::string_view)> watch;

   private:
    // A handle of VX opened for writing begins an utterance.
    int Track(int handle, std::string_view name);

    Files& files_;
    int handle_ = -1;  // VX opened for writing
    std::string utterance_;
  };

  void Silence();
  void SayPageAgain();
  void ChangeRate(bool faster);
  // Sends an utterance of the platform's own through VX, unrecorded.
  void Send(std::string_view text);

  Recorder recorder_;
  SpeechControl* control_;
  std::string preferencesPath_;
  RateSteps rate_;  // the steps taken from the rate read at the start
  bool rateNotKeptTold_ = false;  // the line saying the rate is not kept is printed once
  bool ctrlAlone_ = false;  // a Ctrl key is down and no other key went down since
};
