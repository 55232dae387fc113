#include "platform/desktop/braille_binding.h"

#include <brlapi.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/desktop/braille_view.h"
#include "pc/pc_charset.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for one reply of the server, or for the socket to take one request.
constexpr auto kReplyTimeout = std::chrono::milliseconds(300);
// A lost connection is opened again no sooner than this after the last try.
constexpr auto kRetryAfter = std::chrono::seconds(1);
// After a connection that was open fails, it is tried again without a page: a second after,
// then twice as long after each try that fails, the last try this long after the one before.
constexpr auto kLastRetryAfterLoss = std::chrono::seconds(32);
// Longest wait for the binding's thread at the end.
constexpr auto kEndWait = std::chrono::milliseconds(500);

// The server's commands the binding takes for itself; every other command stays BRLTTY's.
struct MovingCommand {
  brlapi_keyCode_t command;
  BrailleKey::Kind key;
};
constexpr MovingCommand kMovingCommands[] = {
    {BRLAPI_KEY_CMD_LNDN, BrailleKey::LineDown},    {BRLAPI_KEY_CMD_LNUP, BrailleKey::LineUp},
    {BRLAPI_KEY_CMD_FWINRT, BrailleKey::PanRight},  {BRLAPI_KEY_CMD_FWINLT, BrailleKey::PanLeft},
    {BRLAPI_KEY_CMD_TOP, BrailleKey::FirstLine},    {BRLAPI_KEY_CMD_BOT, BrailleKey::LastLine},
    {BRLAPI_KEY_CMD_TOP_LEFT, BrailleKey::FirstLine}, {BRLAPI_KEY_CMD_BOT_LEFT, BrailleKey::LastLine},
};

// What a key code read from the server is for; nothing for one the binding has no use for.
std::optional<BrailleKey> KeyOf(brlapi_keyCode_t code) {
  const brlapi_keyCode_t value = code & BRLAPI_KEY_CODE_MASK;
  if ((code & BRLAPI_KEY_TYPE_MASK) == BRLAPI_KEY_TYPE_SYM) {
    std::vector<std::uint8_t> codes = PcCodesOfKeySymbol(static_cast<std::uint32_t>(value));
    if (codes.empty()) return std::nullopt;
    return BrailleKey{BrailleKey::Program, std::move(codes)};
  }
  for (const MovingCommand& moving : kMovingCommands)
    if ((moving.command & BRLAPI_KEY_CODE_MASK) == value) return BrailleKey{moving.key, {}};
  return std::nullopt;
}

// The connection's socket: no wait on it longer than the bound for one reply or one request,
// and not inherited by a program run in this one's place.
void PrepareSocket(int socket) {
  fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC);
  timeval bound{};
  bound.tv_usec = std::chrono::duration_cast<std::chrono::microseconds>(kReplyTimeout).count();
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
}

// Set by the library's report of an error the server sent about an earlier request: the
// connection is then closed and opened again later. Only the binding's thread uses it.
thread_local bool serverRefused = false;

void BRLAPI_STDCALL OnServerError(brlapi_handle_t*, int, brlapi_packetType_t, const void*, std::size_t) {
  serverRefused = true;
}

}  // namespace

// What the program and the binding's thread share, under `mutex`, which neither holds while it
// waits for the server. The thread holds this too, so that it may outlive a binding whose end
// could not wait for it.
struct BrailleBinding::Shared {
  std::mutex mutex;
  std::condition_variable changed;  // a page, or the end
  std::condition_variable ended;    // the thread has closed the connection
  BrailleView view;
  std::uint64_t version = 0;  // counts the changes of `view`
  bool pageSinceTry = true;   // a page came since the connection was last tried
  bool pageSkipped = false;   // a page was not taken while no try was due
  std::optional<Clock::time_point> lastTry;  // of the connection
  Clock::duration retryAfterLoss{};          // the wait before the next try without a page; 0: none
  bool trying = false;  // the thread is opening the connection (it may be held there)
  bool connected = false;
  bool quit = false;
  bool finished = false;
  std::deque<std::uint8_t> keys;
  std::vector<int> ttyPath;
  std::function<void()> keysWaiting;
  int wakeRead = -1, wakeWrite = -1;  // wakes the thread's wait on an open connection

  bool TryDue() const { return !trying && (!lastTry || Clock::now() >= *lastTry + kRetryAfter); }
  bool RetryAfterLossDue() const {
    return !trying && retryAfterLoss != Clock::duration{} && Clock::now() >= *lastTry + retryAfterLoss;
  }
  ~Shared() {
    if (wakeRead >= 0) close(wakeRead);
    if (wakeWrite >= 0) close(wakeWrite);
  }
  // Tells the thread that something changed, under the lock.
  void Changed() {
    ++version;
    changed.notify_all();
    const char byte = 1;
    if (wakeWrite >= 0 && write(wakeWrite, &byte, 1) < 0) {
      // The pipe is full: the thread has a wake-up waiting already.
    }
  }
};

namespace {

using Shared = BrailleBinding::Shared;

// The connection, used by the binding's thread only.
class Connection {
 public:
  explicit Connection(Shared& shared) : shared_(shared) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool open() const { return handle_ != nullptr; }
  int socket() const { return socket_; }

  // Connects and takes the display in the tty path, with the moving commands and the key
  // symbols for the binding and every other key left to BRLTTY. False when that cannot be had.
  bool Open() {
    Close();
    handle_ = static_cast<brlapi_handle_t*>(std::calloc(1, brlapi_getHandleSize()));
    if (!handle_) return false;
    socket_ = brlapi__openConnection(handle_, nullptr, nullptr);
    if (socket_ < 0) {
      std::free(handle_);
      handle_ = nullptr;
      return false;
    }
    PrepareSocket(socket_);
    brlapi__setExceptionHandler(handle_, OnServerError);
    serverRefused = false;
    // The display's size first: a server still bringing its display up has none yet, and a
    // client that takes its tty then is never given the display's keys once it is up.
    unsigned int columns = 0, rows = 0;
    const std::vector<int>& path = shared_.ttyPath;
    bool taken = brlapi__getDisplaySize(handle_, &columns, &rows) >= 0 && columns > 0 &&
                 brlapi__enterTtyModeWithPath(handle_, path.empty() ? nullptr : path.data(),
                                              static_cast<int>(path.size()), nullptr) >= 0 &&
                 AcceptOwnKeys();
    if (!taken) {
      Close();
      return false;
    }
    std::lock_guard lock(shared_.mutex);
    shared_.view.SetWidth(static_cast<int>(columns * std::max(rows, 1u)));
    shared_.connected = true;
    shared_.retryAfterLoss = {};
    shownVersion_.reset();
    return true;
  }

  void Close() {
    if (!handle_) return;
    {
      std::lock_guard lock(shared_.mutex);
      shared_.connected = false;
    }
    brlapi__closeConnection(handle_);
    std::free(handle_);
    handle_ = nullptr;
    socket_ = -1;
  }

  // Reads the keys that have come: moving keys move the view, the others are queued for the
  // program. False when the connection is lost.
  bool ReadKeys() {
    for (;;) {
      brlapi_keyCode_t code = 0;
      const int read = brlapi__readKeyWithTimeout(handle_, 0, &code);
      if (read < 0 || serverRefused) return false;
      if (read == 0) break;
      std::optional<BrailleKey> key = KeyOf(code);
      if (!key) continue;
      std::lock_guard lock(shared_.mutex);
      if (key->kind == BrailleKey::Program) {
        shared_.keys.insert(shared_.keys.end(), key->codes.begin(), key->codes.end());
        // Called under the lock, so that it is never called once Stop has returned.
        if (shared_.keysWaiting) shared_.keysWaiting();
      } else if (shared_.view.Move(key->kind)) {
        ++shared_.version;
      }
    }
    return true;
  }

  // Writes the view's window when it changed since it was last written, as text, so that
  // BRLTTY's own table and the user's braille settings apply. False when the connection is lost.
  bool Refresh() {
    std::string window;
    int cursor = BRLAPI_CURSOR_OFF, width = 0;
    {
      std::lock_guard lock(shared_.mutex);
      if (shownVersion_ == shared_.version) return true;
      shownVersion_ = shared_.version;
      window = PcToUtf8(shared_.view.Window());
      width = shared_.view.width();
      if (std::optional<int> at = shared_.view.Cursor()) cursor = *at + 1;
    }
    brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
    arguments.regionBegin = 1;
    arguments.regionSize = -width;  // the whole display
    arguments.text = window.c_str();
    arguments.textSize = static_cast<int>(window.size());
    arguments.cursor = cursor;
    arguments.charset = "UTF-8";
    return brlapi__write(handle_, &arguments) >= 0 && !serverRefused;
  }

 private:
  bool AcceptOwnKeys() {
    brlapi_keyCode_t symbols[] = {BRLAPI_KEY_TYPE_SYM};
    std::vector<brlapi_keyCode_t> commands;
    for (const MovingCommand& moving : kMovingCommands) commands.push_back(BRLAPI_KEY_TYPE_CMD | moving.command);
    return brlapi__ignoreAllKeys(handle_) >= 0 && brlapi__acceptKeys(handle_, brlapi_rangeType_type, symbols, 1) >= 0 &&
           brlapi__acceptKeys(handle_, brlapi_rangeType_command, commands.data(),
                              static_cast<unsigned int>(commands.size())) >= 0;
  }

  Shared& shared_;
  brlapi_handle_t* handle_ = nullptr;
  int socket_ = -1;
  std::optional<std::uint64_t> shownVersion_;  // the view's version last written
};

// A page the program had and the display did not take is asked for again: the program is
// woken, and gives it at its wait. Under the lock.
void AskForSkippedPage(Shared& shared) {
  if (!shared.pageSkipped) return;
  shared.pageSkipped = false;
  if (shared.keysWaiting) shared.keysWaiting();
}

// Without a connection: waits for the end, for a page once a second has passed since the
// last try, or for the next try after a lost connection; a page that was not taken meanwhile
// is asked for again then. True when the connection is to be tried.
bool AwaitTry(Shared& shared) {
  std::unique_lock lock(shared.mutex);
  for (;;) {
    if (shared.quit) return false;
    const bool pageDue = shared.pageSinceTry && shared.TryDue();
    if (pageDue || shared.RetryAfterLossDue()) {
      if (!pageDue)
        shared.retryAfterLoss = shared.retryAfterLoss < kLastRetryAfterLoss ? 2 * shared.retryAfterLoss : Clock::duration{};
      shared.pageSinceTry = false;
      shared.pageSkipped = false;
      shared.lastTry = Clock::now();
      shared.trying = true;
      return true;
    }
    if (shared.pageSkipped && shared.TryDue()) {
      AskForSkippedPage(shared);
      continue;
    }
    std::optional<Clock::time_point> until;
    if (shared.pageSinceTry || shared.pageSkipped) until = *shared.lastTry + kRetryAfter;
    if (shared.retryAfterLoss != Clock::duration{})
      until = std::min(until.value_or(Clock::time_point::max()), *shared.lastTry + shared.retryAfterLoss);
    if (until) {
      shared.changed.wait_until(lock, *until);
    } else {
      shared.changed.wait(lock);
    }
  }
}

bool Quitting(Shared& shared) {
  std::lock_guard lock(shared.mutex);
  return shared.quit;
}

// With a connection: waits for keys from the display or a change from the program.
// False when the connection is lost.
bool Serve(Shared& shared, Connection& connection) {
  pollfd waits[2] = {{connection.socket(), POLLIN, 0}, {shared.wakeRead, POLLIN, 0}};
  if (poll(waits, 2, -1) < 0) return true;
  if (waits[1].revents) {
    char drain[64];
    while (read(shared.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  if (waits[0].revents && !connection.ReadKeys()) return false;
  return connection.Refresh();
}

// A connection that failed while open (the server ended or restarted) is tried again without
// a page (kLastRetryAfterLoss), so that the page already shown reaches a server that comes
// back; a page, as ever, is a try of its own.
void LoseConnection(Shared& shared, Connection& connection) {
  connection.Close();
  std::lock_guard lock(shared.mutex);
  shared.lastTry = Clock::now();
  shared.retryAfterLoss = kRetryAfter;
}

void Run(std::shared_ptr<Shared> shared) {
  // A server gone away makes a write fail instead of ending the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  Connection connection(*shared);
  for (;;) {
    if (!connection.open()) {
      if (!AwaitTry(*shared)) break;
      if (!connection.Open() || !connection.Refresh()) connection.Close();
      std::lock_guard lock(shared->mutex);
      shared->trying = false;
      if (connection.open()) AskForSkippedPage(*shared);
      continue;
    }
    if (Quitting(*shared)) break;
    if (!Serve(*shared, connection)) LoseConnection(*shared, connection);
  }
  connection.Close();
  std::lock_guard lock(shared->mutex);
  shared->finished = true;
  shared->ended.notify_all();
}

}  // namespace

BrailleBinding::BrailleBinding(std::vector<int> ttyPath, std::function<void()> keysWaiting)
    : shared_(std::make_shared<Shared>()) {
  shared_->ttyPath = std::move(ttyPath);
  shared_->keysWaiting = std::move(keysWaiting);
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    shared_->wakeRead = wake[0];
    shared_->wakeWrite = wake[1];
  }
  std::thread(Run, shared_).detach();
}

BrailleBinding::~BrailleBinding() { Stop(); }

void BrailleBinding::ShowPage(const std::vector<std::string>& lines) {
  std::lock_guard lock(shared_->mutex);
  shared_->view.ShowPage(lines);
  shared_->pageSinceTry = true;
  shared_->Changed();
}

void BrailleBinding::ShowAnswer(const std::string& promptLastLine, const std::string& typed) {
  std::lock_guard lock(shared_->mutex);
  shared_->view.ShowAnswer(promptLastLine, typed);
  shared_->Changed();
}

std::vector<std::uint8_t> BrailleBinding::TakeKeys() {
  std::lock_guard lock(shared_->mutex);
  std::vector<std::uint8_t> keys(shared_->keys.begin(), shared_->keys.end());
  shared_->keys.clear();
  return keys;
}

bool BrailleBinding::Connected() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->connected;
}

bool BrailleBinding::WantsPage() const {
  std::lock_guard lock(shared_->mutex);
  if (shared_->connected || shared_->TryDue()) return true;
  shared_->pageSkipped = true;
  shared_->changed.notify_all();
  return false;
}

void BrailleBinding::Stop() {
  std::unique_lock lock(shared_->mutex);
  if (shared_->quit) return;
  shared_->quit = true;
  shared_->keysWaiting = nullptr;
  shared_->Changed();
  // A thread still waiting for a server that does not answer is left to end on its own.
  shared_->ended.wait_for(lock, kEndWait, [&] { return shared_->finished; });
}

void BraillePageView::PageShown(const std::vector<PageLine>& lines, bool) {
  std::vector<std::string> texts;
  for (const PageLine& line : lines) texts.push_back(line.text);
  binding_.ShowPage(texts);
}

void BraillePageView::AnswerBegun(const AnswerPrompt& prompt) {
  std::vector<std::string> texts;
  for (const PageLine& line : prompt.lines) texts.push_back(line.text);
  promptLastLine_ = texts.empty() ? "" : texts.back();
  binding_.ShowPage(texts);
  binding_.ShowAnswer(promptLastLine_, "");
}

void BraillePageView::AnswerChanged(std::string_view answer) { binding_.ShowAnswer(promptLastLine_, std::string(answer)); }
