#include "platform/terminal/terminal_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/backend_platform.h"
#include "platform/prefs/speech_preferences.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/page_record.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/voice/speech_binding.h"
#include "platform/voice/speech_driver.h"

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;
// A wait with nothing happening returns after this long; the caller simply waits again.
constexpr int kWaitTimeoutMs = 1000;
// Longest wait, before the first spoken page, for the built-in voice to find its sound device
// or none.
constexpr std::chrono::milliseconds kNoticeSettle{1000};
// The program ends when standard output is a closed pipe, with the shell's code for it.
constexpr int kClosedOutputExitCode = 128 + SIGPIPE;

// Milliseconds of a monotonic clock.
long long NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Standard output refused the pages (a full disk, an I/O error, a file too large): said in one
// line on standard error, and the program ends with this exit code, for nothing it shows can
// be seen.
constexpr int kOutputFailedExitCode = 1;
int OutputFailed(int error) {
  std::fprintf(stderr, "%s: the pages cannot be written to standard output: %s\n", program_invocation_short_name,
               std::strerror(error));
  return kOutputFailedExitCode;
}

class TerminalPlatform : public BackendPlatform {
 public:
  explicit TerminalPlatform(std::string_view notice);
  ~TerminalPlatform() override;

  void WaitForInput() override;
  void Delay(int milliseconds) override;
  void Present() override {}
  void SetTextMode() override;

 private:
  // Writes what the record has gathered; a closed pipe or a lost terminal ends the program.
  void WriteRecord();
  // Waits up to `timeoutMs` for a byte of input; false when none came, or the input has
  // ended (the keys read before the end are still the program's).
  bool ReadByte(int timeoutMs, char& byte);
  // Reads one key press (the bytes of a sequence that follow at once with it).
  std::vector<TerminalKey> ReadKey(int timeoutMs);
  // Queues the key for the program; `heard`: the listener heard of it when it was read.
  void Queue(const TerminalKey& key, bool heard = false);
  // The listener hears of a key read during a pause, which reaches the program at its next
  // wait, as if read then, so that each page it passes is written.
  void ReadAhead(const TerminalKey& key);
  KeyPress Press(Key key, int modifiers, bool heard);
  // After a stop (Ctrl+Z, or SIGTSTP from outside) the page is written again, below what the
  // shell wrote meanwhile.
  void WriteAgainIfContinued();
  // The built-in voice's missing sound device, once, on standard error: before the page
  // whose speech found it missing, never between a page's lines.
  void TellSoundDeviceNotice();

  TerminalMode mode_;
  PageRecord record_;
  KeyDecoder decoder_;
  bool inputEnded_ = false;  // standard input ended or the terminal was lost
  std::deque<TerminalKey> readAhead_;  // read during a pause, heard, not yet the program's
};

// VX's second rule as on the desktop: the listener's Speech Dispatcher server or the built-in
// driver, each started only when an utterance first comes to it.
TerminalPlatform::TerminalPlatform(std::string_view notice)
    : BackendPlatform(".", PreferredSpeech(SpeechPreferencesPath(), MakeSpeechBinding)),
      mode_(kInput),
      record_(mode_.raw()) {
  if (!notice.empty()) record_.Notice(notice);
  AddView(record_);
}

TerminalPlatform::~TerminalPlatform() {
  record_.Ended();
  const std::string text = record_.TakeText();
  // At the end nothing more can be done about a failed write.
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = write(kOutput, text.data() + at, text.size() - at);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) at += static_cast<std::size_t>(n);
  }
}

void TerminalPlatform::WriteRecord() {
  const std::string text = record_.TakeText();
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(kOutput, text.data() + at, text.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{kOutput, POLLOUT, 0};
      poll(&out, 1, kWaitTimeoutMs);
    } else if (n < 0 && errno == EPIPE) {
      throw ProgramEnd{kClosedOutputExitCode};
    } else if (n < 0 && errno == EIO && isatty(kOutput)) {
      throw ProgramEnd{0};  // the terminal is gone
    } else {
      throw ProgramEnd{OutputFailed(n < 0 ? errno : EIO)};
    }
  }
}

bool TerminalPlatform::ReadByte(int timeoutMs, char& byte) {
  // Standard output is watched too: a pipe whose reader has gone, or a terminal hung up,
  // ends the program at once, even while it waits for a key.
  pollfd fds[] = {{kInput, POLLIN, 0}, {kOutput, 0, 0}};
  const int ready = poll(fds, 2, timeoutMs);
  if (ready <= 0) return false;
  if (fds[1].revents & POLLERR) throw ProgramEnd{kClosedOutputExitCode};
  if (fds[1].revents & (POLLHUP | POLLNVAL)) throw ProgramEnd{0};
  if (fds[0].revents == 0) return false;
  const ssize_t n = read(kInput, &byte, 1);  // one byte: what is not read is the next program's
  if (n == 1) return true;
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  inputEnded_ = true;
  return false;
}

std::vector<TerminalKey> TerminalPlatform::ReadKey(int timeoutMs) {
  // The input ended, or the terminal was lost: the program ends as the space bar ends it.
  if (inputEnded_) throw ProgramEnd{0};
  const ByteSource read = [this](int timeout, char& byte) { return ReadByte(timeout, byte); };
  return ReadKeyPress(decoder_, read, timeoutMs);
}

KeyPress TerminalPlatform::Press(Key key, int modifiers, bool heard) {
  if (!heard) return PressKey(key, modifiers);
  KeyPress press = TranslateKey(key, modifiers);
  if (press.kind == KeyPress::Codes) Deliver(press.codes);
  return press;
}

void TerminalPlatform::ReadAhead(const TerminalKey& key) {
  if (key.kind != TerminalKey::Text && key.kind != TerminalKey::Press) {
    Queue(key);  // Ctrl+C and Ctrl+Z act at once
    return;
  }
  const Key pressed = key.kind == TerminalKey::Text ? Key::Unknown : key.key;
  listener().KeyDown(TranslateKey(pressed, key.kind == TerminalKey::Text ? 0 : key.modifiers).role);
  readAhead_.push_back(key);
}

void TerminalPlatform::Queue(const TerminalKey& key, bool heard) {
  switch (key.kind) {
    case TerminalKey::Interrupt: throw ProgramEnd{0};  // Ctrl+C ends as the space bar does
    case TerminalKey::Suspend:  // from a script, the key it is in the window
      if (!mode_.raw()) {
        PressKey(static_cast<Key>('z'), kModCtrl);
        break;
      }
      record_.LeaveLine();
      WriteRecord();
      mode_.Stop();
      WriteAgainIfContinued();
      break;
    case TerminalKey::Text:
      if (Press(Key::Unknown, 0, heard).kind == KeyPress::Text) TypeText(key.text);
      break;
    case TerminalKey::Press: Press(key.key, key.modifiers, heard); break;
  }
}

void TerminalPlatform::WriteAgainIfContinued() {
  if (!TerminalMode::TakeContinued()) return;
  record_.WriteAgain();
  WriteRecord();
}

void TerminalPlatform::TellSoundDeviceNotice() {
  const std::string notice = SoundDeviceNotice(kNoticeSettle);
  if (notice.empty()) return;
  record_.LineAside();
  WriteRecord();
  std::fprintf(stderr, "%s\n", notice.c_str());
}

void TerminalPlatform::WaitForInput() {
  WriteAgainIfContinued();
  TellSoundDeviceNotice();
  ShowViews();
  WriteRecord();
  if (KeysWaiting()) return;
  if (!readAhead_.empty()) {
    const TerminalKey key = readAhead_.front();
    readAhead_.pop_front();
    Queue(key, true);
    return;
  }
  for (const TerminalKey& key : ReadKey(kWaitTimeoutMs)) Queue(key);
}

// Keys typed at a terminal meanwhile are read as they come, so that each silences what is
// being said when it is pressed, never the page after the pause; they reach the program one
// at each wait after it (ReadAhead). Keys of a script are left to be read when it asks.
void TerminalPlatform::Delay(int milliseconds) {
  TellSoundDeviceNotice();
  ShowViews();
  WriteRecord();
  const long long deadline = NowMs() + std::max(milliseconds, 0);
  for (long long now = NowMs(); now < deadline; now = NowMs()) {
    const int wait = static_cast<int>(std::min<long long>(deadline - now, kWaitTimeoutMs));
    if (mode_.raw() && !inputEnded_) {
      for (const TerminalKey& key : ReadKey(wait)) ReadAhead(key);
    } else {
      poll(nullptr, 0, wait);
    }
  }
}

void TerminalPlatform::SetTextMode() {
  ShowViews();
  record_.Ended();
  WriteRecord();
}

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) >= 0; }

// A standard stream closed at the start is /dev/null, so that no file the program opens
// takes its number (and its pages or its keys): closed input ends at once as ended input.
void OpenClosedStreams() {
  if (!IsOpen(kOutput)) throw std::runtime_error("standard output is closed");
  for (int fd : {kInput, STDERR_FILENO}) {
    if (IsOpen(fd)) continue;
    const int opened = open("/dev/null", fd == kInput ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

}  // namespace

std::unique_ptr<Platform> MakeTerminalPlatform(std::string_view notice) {
  OpenClosedStreams();
  return std::make_unique<TerminalPlatform>(notice);
}
