#include "platform/voice/dispatcher_engine.h"

#include <poll.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/voice/ssip_client.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longest wait for one reply of the server, for the socket to take one command, or for a
// network server to take the connection.
constexpr auto kReplyTimeout = std::chrono::milliseconds(500);
// A call unanswered this long means the server has stopped answering.
constexpr auto kStalledAfter = 2 * kReplyTimeout;
// Longest wait for the connection's thread at the end.
constexpr auto kEndWait = 3 * kReplyTimeout;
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

// What the connection's thread is to do, with the settings as they were when it was asked.
struct Command {
  enum Kind { Open, Say, BlockEnd, Cancel, Rate } kind;
  std::string text = {};          // Say
  std::optional<int> rate = {};   // Open (when chosen), Rate
  std::optional<int> pitch = {};  // Open (when chosen)
  SsipAttempt attempt = {};       // Open: the connection begun, or none to begin one here
};

// The name the server knows the connection by: "USER:quilmor:main", as listeners' settings
// for particular clients match it.
std::string ClientName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  std::string user = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found
                         ? found->pw_name
                         : "unknown";
  std::erase_if(user, [](char c) { return c <= ' ' || c == ':' || c == 127; });
  return (user.empty() ? "unknown" : user) + ":" + kClientName + ":main";
}

}  // namespace

int DispatcherRate(int wordsPerMinute) { return Scale(wordsPerMinute, kSlowestRate, kDefaultRate, kFastestRate); }

int DispatcherPitch(int pitch) { return Scale(pitch, 0, kDefaultPitch, kHighestPitch); }

bool DispatcherListening() {
  SsipAttempt attempt = ConnectWithoutWaiting(DefaultSsipAddress());
  if (attempt.socket >= 0) close(attempt.socket);
  return attempt.connected;
}

// What the program and the connection's thread share, under `mutex`, which is never held
// while the server is waited for. The thread alone talks to the server; it holds this too, so
// that it may outlive an engine whose end could not wait.
struct DispatcherEngine::Shared {
  std::mutex mutex;
  std::condition_variable wake;   // a command is queued, or the end has come
  std::condition_variable ended;  // the thread has closed the connection
  std::deque<Command> commands;
  bool usable = false;      // opened or being opened, and not known to be lost
  bool openFailed = false;  // the last open failed: lines go elsewhere until one succeeds
  bool opening = false;     // an open is queued or under way that lines do not wait for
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
    Drop();
  }
  // Drops every queued command, closing the connections begun for queued opens.
  void Drop() {
    for (const Command& command : commands)
      if (command.attempt.socket >= 0) close(command.attempt.socket);
    commands.clear();
    opening = false;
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
  bool Perform(Command& command) {
    bool done = Run(command);
    if (!done) Close();
    return done;
  }
  void Close() {
    Show(-1);
    ssip_.reset();
  }

 private:
  bool Run(Command& command) {
    if (command.kind == Command::Open) return Open(command);
    if (!ssip_) return false;
    switch (command.kind) {
      case Command::Say: return Speak(command.text);
      case Command::BlockEnd:
        if (!sent_.empty()) sent_.back().endsBlock = true;
        return true;
      case Command::Cancel: return Cancel();
      case Command::Rate: return Taken(ssip_->Command("SET self RATE " + std::to_string(command.rate.value_or(0))));
      case Command::Open: break;
    }
    return false;
  }

  // A reply was read: the server answered, whether or not it took the setting.
  static bool Taken(const std::optional<SsipReply>& reply) { return reply.has_value(); }

  // A message sent since the last silence.
  struct Sent {
    long number;  // the server's
    std::string text;
    bool endsBlock = false;
  };
  // Past this many the oldest are forgotten: they have long been spoken.
  static constexpr std::size_t kSentKept = 512;

  bool Speak(const std::string& text) {
    if (!ssip_->Speak(text)) return false;
    if (sent_.size() >= kSentKept) sent_.pop_front();
    sent_.push_back({ssip_->lastQueued(), text});
    return true;
  }

  // Silences the block being spoken: the message being said and those queued behind it up to
  // its block's end. Blocks queued after that end, not yet begun, are spoken still (a page
  // that began after the key): they are sent again after the cancel. Without the server's
  // events every message is silenced.
  bool Cancel() {
    std::vector<Sent> kept;
    if (notified_ && ssip_->TakeEvents()) {
      const long begun = ssip_->lastBegun();
      bool laterBlock = false;
      for (const Sent& sent : sent_) {
        if (sent.number <= begun) {
          laterBlock = sent.endsBlock;
          continue;
        }
        if (laterBlock) kept.push_back(sent);
        laterBlock = laterBlock || sent.endsBlock;
      }
    }
    sent_.clear();
    // A server answers a cancel once its output module has stopped, which a module just
    // starting a message may do only at that message's end.
    if (!Taken(ssip_->Command("CANCEL self", kStalledAfter))) return false;
    for (const Sent& sent : kept) {
      if (!Speak(sent.text)) return false;
      sent_.back().endsBlock = sent.endsBlock;
    }
    return true;
  }

  // Never starts a server. The listener's own settings hold except where the preferences
  // chose otherwise; the program's words are English, so a voice of another language is not
  // kept. A setting the server refuses is left as it is; a reply outside the protocol, or none
  // in time, is no server.
  bool Open(Command& settings) {
    Close();
    SsipAttempt attempt = settings.attempt;
    settings.attempt = {};
    if (attempt.socket < 0) attempt = ConnectWithoutWaiting(DefaultSsipAddress());
    if (attempt.socket < 0) return false;
    ssip_ = std::make_unique<SsipConnection>(attempt.socket, kReplyTimeout);
    if (!attempt.connected && !ssip_->AwaitConnected()) return false;
    std::optional<SsipReply> named = ssip_->Command("SET self CLIENT_NAME " + ClientName());
    if (!named || !named->ok()) return false;
    if (!Taken(ssip_->Command("SET self PRIORITY message"))) return false;
    std::optional<SsipReply> notified = ssip_->Command("SET self NOTIFICATION begin on");
    if (!notified) return false;
    notified_ = notified->ok();
    sent_.clear();
    std::optional<SsipReply> language = ssip_->Command("GET language");
    if (!language) return false;
    bool english = language->ok() && language->lines.size() >= 2 && language->lines.front().starts_with("en");
    if (!english && !Taken(ssip_->Command("SET self LANGUAGE en"))) return false;
    if (settings.rate && !Taken(ssip_->Command("SET self RATE " + std::to_string(*settings.rate)))) return false;
    if (settings.pitch && !Taken(ssip_->Command("SET self PITCH " + std::to_string(*settings.pitch)))) return false;
    Show(attempt.socket);
    return true;
  }

  void Show(int socket) {
    std::lock_guard lock(shared_.mutex);
    shared_.socket = socket;
  }

  Shared& shared_;
  std::unique_ptr<SsipConnection> ssip_;
  bool notified_ = false;  // the server tells when each message begins
  std::deque<Sent> sent_;
};

// The connection's thread: performs the commands in order. A command the server does not take
// loses the connection and passes over what was queued after it.
void Serve(std::shared_ptr<Shared> shared) {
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
    if (command.kind == Command::Open) {
      shared->openFailed = !done;
      if (shared->opening && done) shared->usable = true;  // lines come here from now on
      shared->opening = false;
    }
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
  shared_->Drop();
  shared_->wake.notify_one();
  // A thread still waiting for a server that does not answer is left to end on its own.
  shared_->ended.wait_for(lock, kEndWait, [&] { return shared_->finished; });
}

// A connection the server has closed is lost at once, so the line goes elsewhere. Without a
// connection, one is begun without waiting: a server that takes it at once gets the line;
// otherwise, and after an open that failed, the line is spoken elsewhere while the connection's
// thread tries the server, so that a server that takes connections but not clients, or one
// that never completes them, never silences line after line.
bool DispatcherEngine::Say(std::string_view text) {
  std::unique_lock lock(shared_->mutex);
  if (shared_->Stalled()) return false;
  if (shared_->usable && shared_->ServerGone()) shared_->Lose();
  if (!shared_->usable) {
    if (shared_->opening) return false;
    SsipAttempt attempt;
    if (!shared_->openFailed) {
      lock.unlock();
      attempt = ConnectWithoutWaiting(DefaultSsipAddress());
      lock.lock();
      if (attempt.socket < 0) return false;
    }
    if (shared_->usable || shared_->opening) {  // opened meanwhile by another caller
      if (attempt.socket >= 0) close(attempt.socket);
    } else {
      if (!shared_->started) std::thread(Serve, shared_).detach();
      shared_->started = true;
      const bool atOnce = attempt.connected;
      shared_->usable = atOnce;
      shared_->opening = !atOnce;
      shared_->Push({.kind = Command::Open, .rate = shared_->rate, .pitch = shared_->pitch, .attempt = attempt});
      if (!atOnce) return false;
    }
    if (!shared_->usable) return false;
  }
  shared_->Push({.kind = Command::Say, .text = std::string(text)});
  return true;
}

// The lines queued before the silence are sent first: the connection's thread then knows,
// from the server's events, which block is being spoken and which come after it.
void DispatcherEngine::Silence() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->usable && !shared_->Stalled()) shared_->Push({.kind = Command::Cancel});
}

void DispatcherEngine::EndBlock() {
  std::lock_guard lock(shared_->mutex);
  if (shared_->usable && !shared_->Stalled()) shared_->Push({.kind = Command::BlockEnd});
}

void DispatcherEngine::SetRate(int wordsPerMinute) {
  std::lock_guard lock(shared_->mutex);
  shared_->rate = DispatcherRate(wordsPerMinute);
  if (shared_->usable || shared_->opening) shared_->Push({.kind = Command::Rate, .rate = shared_->rate});
}

bool DispatcherEngine::Connected() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->usable && !shared_->Stalled() && !shared_->ServerGone();
}
