#include "platform/voice/dispatcher_engine.h"

#include <fcntl.h>
#include <libspeechd.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for one reply of the server, or for the socket to take one command.
constexpr auto kReplyTimeout = std::chrono::milliseconds(500);
// A call unanswered this long means the server has stopped answering.
constexpr auto kStalledAfter = 2 * kReplyTimeout;
// Longest wait for the connection's thread at the end.
constexpr auto kEndWait = 3 * kReplyTimeout;
// Longest wait for a network server to take the connection of the check.
constexpr int kInetCheckMs = 200;
constexpr char kClientName[] = "quilmor";

constexpr int kDefaultRate = SpeechPreferences{}.rate;
constexpr int kDefaultPitch = SpeechPreferences{}.pitch;

// Maps `value` from [low, middle] to [-100, 0] and from [middle, high] to [0, 100], held
// within -100..100. Rounded towards 0, so that only the ends themselves reach -100 and 100 and
// every step of the rate keys changes the rate.
int Scale(int value, int low, int middle, int high) {
  value = std::clamp(value, low, high);
  if (value < middle) return (value - middle) * 100 / (middle - low);
  return (value - middle) * 100 / (high - middle);
}

// The connection's socket: no wait on it longer than the bound for one reply or one command,
// and not inherited by a program run in this one's place (the library opens it without).
void PrepareSocket(int socket) {
  fcntl(socket, F_SETFD, fcntl(socket, F_GETFD) | FD_CLOEXEC);
  timeval bound{};
  bound.tv_usec = std::chrono::duration_cast<std::chrono::microseconds>(kReplyTimeout).count();
  setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
}

bool UnixSocketListening(const char* path) {
  struct stat st {};
  sockaddr_un address{};
  if (!path || stat(path, &st) != 0 || !S_ISSOCK(st.st_mode) || std::strlen(path) >= sizeof address.sun_path)
    return false;
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Taken at once by a listening server; refused at once by a socket left behind.
  bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return listening;
}

bool InetListening(const char* host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (!host || getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0) return false;
  bool listening = false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    if (connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
      listening = true;
    } else if (errno == EINPROGRESS) {
      pollfd wait{fd, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      listening = poll(&wait, 1, kInetCheckMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
                  error == 0;
    }
    close(fd);
  }
  freeaddrinfo(found);
  return listening;
}

// What the connection's thread is to do, with the settings as they were when it was asked.
struct Command {
  enum Kind { Open, Say, Cancel, Rate } kind;
  std::string text = {};          // Say
  std::optional<int> rate = {};   // Open (when chosen), Rate
  std::optional<int> pitch = {};  // Open (when chosen)
};

}  // namespace

int DispatcherRate(int wordsPerMinute) { return Scale(wordsPerMinute, kSlowestRate, kDefaultRate, kFastestRate); }

int DispatcherPitch(int pitch) { return Scale(pitch, 0, kDefaultPitch, kHighestPitch); }

bool DispatcherListening() {
  char* error = nullptr;
  SPDConnectionAddress* address = spd_get_default_address(&error);
  std::free(error);
  if (!address) return false;
  bool listening = false;
  if (address->method == SPD_METHOD_UNIX_SOCKET) listening = UnixSocketListening(address->unix_socket_name);
  if (address->method == SPD_METHOD_INET_SOCKET)
    listening = InetListening(address->inet_socket_host, address->inet_socket_port);
  SPDConnectionAddress__free(address);
  return listening;
}

// What the program and the connection's thread share, under `mutex`. The thread alone calls
// the library; it holds this too, so that it may outlive an engine whose end could not wait.
struct DispatcherEngine::Shared {
  std::mutex mutex;
  std::condition_variable wake;   // a command is queued, or the end has come
  std::condition_variable ended;  // the thread has closed the connection
  std::deque<Command> commands;
  bool usable = false;      // opened or being opened, and not known to be lost
  bool openFailed = false;  // the last open failed: lines go elsewhere until one succeeds
  bool started = false;  // the connection's thread runs, from the first utterance on
  bool quit = false;
  bool finished = false;
  std::optional<Clock::time_point> busySince;  // a call to the server under way
  std::optional<int> rate;   // chosen by the preferences or the keys
  std::optional<int> pitch;  // chosen by the preferences
  int socket = -1;           // the open connection's, while it is open

  bool Stalled() const { return busySince && Clock::now() - *busySince > kStalledAfter; }
  // True when the server has closed the open connection (it ended or was killed): seen at
  // once, without a call to the server.
  bool ServerGone() const {
    pollfd check{socket, POLLRDHUP, 0};
    return socket >= 0 && poll(&check, 1, 0) == 1 && (check.revents & (POLLRDHUP | POLLHUP | POLLERR));
  }
  // The connection is lost: what is queued for it is passed over.
  void Lose() {
    usable = false;
    commands.clear();
  }
  void Push(Command command) {
    commands.push_back(std::move(command));
    wake.notify_one();
  }
};

namespace {

using Shared = DispatcherEngine::Shared;

// The connection, used by the connection's thread only; its socket is shown to the program.
class Connection {
 public:
  explicit Connection(Shared& shared) : shared_(shared) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // False when the server did not take the command: the connection is then closed.
  bool Perform(const Command& command) {
    bool done = Run(command);
    if (!done) Close();
    return done;
  }
  void Close() {
    Show(-1);
    if (connection_) spd_close(connection_);
    connection_ = nullptr;
  }

 private:
  bool Run(const Command& command) {
    if (command.kind == Command::Open) return Open(command);
    if (!connection_) return false;
    switch (command.kind) {
      case Command::Say: return spd_say(connection_, SPD_MESSAGE, command.text.c_str()) >= 0;
      case Command::Cancel: return spd_cancel(connection_) == 0;
      case Command::Rate: return spd_set_voice_rate(connection_, command.rate.value_or(0)) == 0;
      case Command::Open: break;
    }
    return false;
  }

  // Never starts a server. The listener's own settings hold except where the preferences
  // chose otherwise; the program's words are English, so a voice of another language is not
  // kept. The library keeps a connection whose first command went unanswered; the question
  // for the language shows whether the server answers. A setting the server refuses is left
  // as it is.
  bool Open(const Command& settings) {
    Close();
    char* error = nullptr;
    connection_ = spd_open2(kClientName, "main", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
    std::free(error);
    if (!connection_) return false;
    PrepareSocket(connection_->socket);
    std::optional<std::string> language = Language();
    if (!language) return false;
    if (!language->starts_with("en")) spd_set_language(connection_, "en");
    if (settings.rate) spd_set_voice_rate(connection_, *settings.rate);
    if (settings.pitch) spd_set_voice_pitch(connection_, *settings.pitch);
    Show(connection_->socket);
    return true;
  }

  void Show(int socket) {
    std::lock_guard lock(shared_.mutex);
    shared_.socket = socket;
  }

  // The connection's language ("" when the server has none to give), or nothing when the
  // server did not answer. The library's own spd_get_language reads a reply that is not there
  // when the connection has been lost, so the question is asked here.
  std::optional<std::string> Language() {
    char* reply = nullptr;
    bool given = spd_execute_command_with_reply(connection_, "GET language", &reply) == 0;
    if (!reply) return std::nullopt;
    std::string text = reply;  // "251-en\r\n251 OK GET RETURNED\r\n"
    std::free(reply);
    size_t end = text.find("\r\n");
    if (!given || end == std::string::npos || end < 4 || text[3] != '-') return "";
    return text.substr(4, end - 4);
  }

  Shared& shared_;
  SPDConnection* connection_ = nullptr;
};

// The connection's thread: performs the commands in order. A command the server does not take
// loses the connection and passes over what was queued after it.
void Serve(std::shared_ptr<Shared> shared) {
  // A server gone away makes a write fail instead of ending the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  Connection connection(*shared);
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->quit || !shared->commands.empty(); });
    if (shared->quit) break;
    Command command = std::move(shared->commands.front());
    shared->commands.pop_front();
    shared->busySince = Clock::now();
    lock.unlock();
    bool done = connection.Perform(command);
    lock.lock();
    shared->busySince.reset();
    if (command.kind == Command::Open) shared->openFailed = !done;
    if (!done) shared->Lose();
  }
  lock.unlock();
  connection.Close();
  lock.lock();
  shared->finished = true;
  shared->ended.notify_all();
}

}  // namespace

DispatcherEngine::DispatcherEngine(const SpeechPreferences& preferences) : shared_(std::make_shared<Shared>()) {
  if (preferences.rate != kDefaultRate) shared_->rate = DispatcherRate(preferences.rate);
  if (preferences.pitch != kDefaultPitch) shared_->pitch = DispatcherPitch(preferences.pitch);
}

DispatcherEngine::~DispatcherEngine() {
  std::unique_lock lock(shared_->mutex);
  if (!shared_->started) return;
  shared_->quit = true;
  shared_->commands.clear();
  shared_->wake.notify_one();
  // A thread still waiting for a server that does not answer is left to end on its own.
  shared_->ended.wait_for(lock, kEndWait, [&] { return shared_->finished; });
}

// A connection the server has closed is lost at once, so the line goes elsewhere. Without a
// connection, a listening server is connected to; the line goes with it, unless the last open
// failed: then it is spoken elsewhere, so that a server that takes connections but not
// clients never silences line after line.
bool DispatcherEngine::Say(std::string_view text) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->Stalled()) return false;
  if (shared_->usable && shared_->ServerGone()) shared_->Lose();
  if (!shared_->usable) {
    lock.unlock();
    if (!DispatcherListening()) return false;
    lock.lock();
    if (!shared_->usable) {
      if (!shared_->started) std::thread(Serve, shared_).detach();
      shared_->started = shared_->usable = true;
      shared_->Push({.kind = Command::Open, .rate = shared_->rate, .pitch = shared_->pitch});
      if (shared_->openFailed) return false;
    }
  }
  shared_->Push({.kind = Command::Say, .text = std::string(text)});
  return true;
}

void DispatcherEngine::Silence() {
  std::lock_guard lock(shared_->mutex);
  std::erase_if(shared_->commands, [](const Command& c) { return c.kind == Command::Say; });
  if (shared_->usable && !shared_->Stalled()) shared_->Push({.kind = Command::Cancel});
}

void DispatcherEngine::SetRate(int wordsPerMinute) {
  std::lock_guard lock(shared_->mutex);
  shared_->rate = DispatcherRate(wordsPerMinute);
  if (shared_->usable) shared_->Push({.kind = Command::Rate, .rate = shared_->rate});
}

bool DispatcherEngine::Connected() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->usable && !shared_->Stalled() && !shared_->ServerGone();
}
