/*
 * Works out where a speech server listens, begins a connection to it without blocking, and
 * exchanges command and reply lines over the non-blocking socket. ConnectWithoutWaiting yields a
 * descriptor that SsipConnection then owns and closes; an attempt still in progress goes through
 * AwaitConnected before the first command. Command drains waiting events, sends its line and reads
 * the answer through ReadReply and ReadLine, which leave surplus bytes in received_ for the next
 * read. A failed transfer or a line outside the protocol leads to Break, after which later calls
 * fail without touching the socket.
 */
#include "platform/voice/ssip_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultPort = 6560;
// A reply line longer than this, or a reply of more lines, is no reply of the protocol.
constexpr size_t kLongestLine = 4096;
// Bounds the stored lines of an event as well, so a peer that never sends a last line cannot make
// memory grow without end.
constexpr size_t kMostLines = 64;

// The whole text must be the number: "6560x" and "" are refused, as are 0 and 70000.
std::optional<int> PortNumber(std::string_view text) {
  int port = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535) return std::nullopt;
  return port;
}

// A deadline already past gives 0, so poll only looks; a negative value would make it wait
// forever. One wait is at most a minute, whatever the deadline.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

// Waits for the socket to be ready for `events` until the deadline; false on time out, hang-up
// or error.
bool AwaitSocket(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd wait{socket, events, 0};
    int ready = poll(&wait, 1, RemainingMs(deadline));
    // The remaining time is worked out anew, so repeated signals do not prolong the wait.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // A hang-up with bytes still unread sets POLLIN too and counts as ready; POLLHUP or POLLERR
    // alone does not.
    return (wait.revents & events) != 0 && !(wait.revents & POLLNVAL);
  }
}

// Reply lines: three digits, "-" (more lines follow) or " " (the last line), the text.
bool IsReplyLine(std::string_view line) {
  // The length is tested first because the tests after it read four characters.
  return line.size() >= 4 && std::all_of(line.begin(), line.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) &&
         (line[3] == '-' || line[3] == ' ');
}

SsipAttempt ConnectUnix(const std::string& path) {
  struct stat st {};
  sockaddr_un address{};
  // A path that would fill sun_path is refused, which leaves room for the terminating zero of the
  // zeroed address.
  if (path.empty() || path.size() >= sizeof address.sun_path || stat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
    return {};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  // Taken at once by a listening server; refused at once by a socket left behind, and by one
  // whose backlog is full.
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return {};
  }
  return {fd, true};
}

SsipAttempt ConnectInet(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  // Numbers only: looking a name up may wait on a name server.
  hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
  addrinfo* found = nullptr;
  // AI_NUMERICHOST would reject the name "localhost", so it is replaced by its number beforehand.
  const std::string name = host == "localhost" ? "127.0.0.1" : host;
  if (getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
  SsipAttempt attempt;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    if (connect(fd, found->ai_addr, found->ai_addrlen) == 0) {
      attempt = {fd, true};
    } else if (errno == EINPROGRESS) {
      pollfd wait{fd, POLLOUT, 0};
      int error = 0;
      socklen_t size = sizeof error;
      // A look without waiting: POLLOUT is set once the attempt has ended either way, and SO_ERROR
      // tells success from refusal. If it is still pending, the descriptor is returned with
      // connected false.
      bool done = poll(&wait, 1, 0) == 1;
      if (done && (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)) {
        close(fd);  // refused
      } else {
        attempt = {fd, done};
      }
    } else {
      close(fd);
    }
  }
  freeaddrinfo(found);
  return attempt;
}

}  // namespace

SsipAddress SsipAddressFrom(const char* speechdAddress, const char* runtimeFolder, const char* home) {
  std::string_view given = speechdAddress ? speechdAddress : "";
  SsipAddress address;
  if (given.empty() || given == "unix_socket") {
    address.kind = SsipAddress::UnixSocket;
    // A runtime folder that is not an absolute path is passed over like an unset one, and so is
    // such a home.
    std::string folder = runtimeFolder && runtimeFolder[0] == '/' ? runtimeFolder
                         : home && home[0] == '/'                 ? std::string(home) + "/.cache"
                                                                  : "";
    if (folder.empty()) return {};
    address.path = folder + "/speech-dispatcher/speechd.sock";
    return address;
  }
  constexpr std::string_view kUnix = "unix_socket:", kInet = "inet_socket:";
  if (given.starts_with(kUnix)) {
    address.kind = SsipAddress::UnixSocket;
    address.path = given.substr(kUnix.size());
    return address.path.empty() ? SsipAddress{} : address;
  }
  if (given.starts_with(kInet)) {
    std::string_view rest = given.substr(kInet.size());
    // The last colon splits host from port: "localhost:7000" gives port 7000, "localhost" keeps
    // the default, and "localhost:" is refused for its empty port.
    size_t colon = rest.rfind(':');
    address.kind = SsipAddress::InetSocket;
    address.host = rest.substr(0, colon);
    address.port = kDefaultPort;
    if (colon != std::string_view::npos) {
      std::optional<int> port = PortNumber(rest.substr(colon + 1));
      if (!port) return {};
      address.port = *port;
    }
    return address.host.empty() ? SsipAddress{} : address;
  }
  return {};
}

SsipAddress DefaultSsipAddress() {
  return SsipAddressFrom(std::getenv("SPEECHD_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"), std::getenv("HOME"));
}

SsipAttempt ConnectWithoutWaiting(const SsipAddress& address) {
  switch (address.kind) {
    case SsipAddress::UnixSocket: return ConnectUnix(address.path);
    case SsipAddress::InetSocket: return ConnectInet(address.host, address.port);
    case SsipAddress::None: break;
  }
  return {};
}

SsipConnection::SsipConnection(int socket, Duration replyBound) : socket_(socket), replyBound_(replyBound) {}

SsipConnection::~SsipConnection() { Break(); }

// May be called repeatedly: the -1 marks the connection broken and prevents a second close from
// hitting a descriptor number since reused.
void SsipConnection::Break() {
  if (socket_ >= 0) close(socket_);
  socket_ = -1;
}

bool SsipConnection::AwaitConnected() {
  if (broken()) return false;
  int error = 0;
  socklen_t size = sizeof error;
  // A failed connect also makes the socket writable, so SO_ERROR must be read before it counts as
  // connected.
  if (AwaitSocket(socket_, POLLOUT, Clock::now() + replyBound_) &&
      getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
    return true;
  Break();
  return false;
}

bool SsipConnection::Send(std::string_view bytes) {
  // One deadline serves the whole send; partial sends do not start it afresh.
  const auto deadline = Clock::now() + replyBound_;
  while (!bytes.empty() && !broken()) {
    // Without MSG_NOSIGNAL, writing to a peer that has closed would raise SIGPIPE, which by
    // default ends the process.
    ssize_t sent = send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && AwaitSocket(socket_, POLLOUT, deadline)) {
      continue;
    } else {
      Break();
    }
  }
  return !broken();
}

std::optional<std::string> SsipConnection::ReadLine() {
  const auto deadline = Clock::now() + replyBound_;
  for (;;) {
    if (broken()) return std::nullopt;
    // Buffered bytes are searched before the socket is read, since one recv may bring several
    // lines.
    size_t end = received_.find("\r\n");
    if (end != std::string::npos && end <= kLongestLine) {
      std::string line = received_.substr(0, end);
      received_.erase(0, end + 2);
      return line;
    }
    // The one extra byte allows for a longest line whose CR has arrived but not its LF: 4097 bytes
    // may still become a line, 4098 cannot.
    if (received_.size() > kLongestLine + 1) break;  // no line of the protocol
    char buffer[1024];
    ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
    if (got > 0) {
      received_.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && AwaitSocket(socket_, POLLIN, deadline)) {
      continue;
    } else {
      break;  // closed, failed, or no answer in time
    }
  }
  Break();
  return std::nullopt;
}

// An event: "7xx-MESSAGE", "7xx-CLIENT", then "7xx NAME"; a begun message is 701 BEGIN.
bool SsipConnection::TakeEventLine(std::string_view line) {
  if (!IsReplyLine(line) || line[0] != '7' || event_.size() >= kMostLines) return false;
  event_.emplace_back(line);
  if (line[3] != ' ') return true;
  // For "701-21" the number starts at offset 4, giving 21; the maximum keeps lastBegun_ from going
  // back.
  if (line.substr(0, 3) == "701" && event_.size() == 3)
    lastBegun_ = std::max(lastBegun_, std::atol(event_[0].c_str() + 4));
  event_.clear();
  return true;
}

bool SsipConnection::TakeEvents() {
  for (;;) {
    if (broken()) return false;
    pollfd waiting{socket_, POLLIN, 0};
    // A line begun is read to its end (within the reply bound).
    const bool more = !received_.empty() || !event_.empty() || (poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN));
    if (!more) return true;
    std::optional<std::string> line = ReadLine();
    if (!line) return false;
    if (!TakeEventLine(*line)) {
      Break();  // something unasked that is no event
      return false;
    }
  }
}

std::optional<SsipReply> SsipConnection::ReadReply() {
  SsipReply reply;
  for (;;) {
    std::optional<std::string> line = ReadLine();
    if (!line) return std::nullopt;
    // Events are accepted only before a reply's first line; inside a reply, a 7xx line fails the
    // code check below.
    if (reply.code == 0 && TakeEventLine(*line)) continue;
    const int code = IsReplyLine(*line) ? std::atoi(line->substr(0, 3).c_str()) : 0;
    // Every line of one reply carries its code, which the protocol keeps within 200 to 599.
    if (code < 200 || code > 599 || (reply.code != 0 && code != reply.code) || reply.lines.size() >= kMostLines) {
      Break();
      return std::nullopt;
    }
    reply.code = code;
    reply.lines.push_back(line->substr(4));
    if ((*line)[3] == ' ') return reply;
  }
}

// The line must contain no CR LF of its own: the server would see two commands, and replies would
// no longer match them.
std::optional<SsipReply> SsipConnection::Command(std::string_view line) {
  // A server speaks only when asked, events aside: anything else waiting unasked is outside
  // the protocol.
  if (!TakeEvents() || !received_.empty() || !event_.empty()) {
    Break();
    return std::nullopt;
  }
  if (!Send(std::string(line) + "\r\n")) return std::nullopt;
  return ReadReply();
}

std::optional<SsipReply> SsipConnection::Command(std::string_view line, Duration bound) {
  const Duration usual = replyBound_;
  // Send and each ReadLine take their deadline from replyBound_, so the bound applies to each of
  // them, not to their sum.
  replyBound_ = bound;
  std::optional<SsipReply> reply = Command(line);
  replyBound_ = usual;
  return reply;
}

bool SsipConnection::Speak(std::string_view text) {
  std::optional<SsipReply> ready = Command("SPEAK");
  if (!ready || ready->code != 230) return false;  // 230: receiving data
  std::string data;
  while (true) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A lone "." would end the message early, so ".5" travels as "..5".
    if (line.starts_with('.')) data += '.';
    data.append(line) += "\r\n";
    // Text after the last line break is sent as a line even when empty: "a\n" becomes "a", an
    // empty line, then the end mark.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  data += ".\r\n";
  if (!Send(data)) return false;
  std::optional<SsipReply> queued = ReadReply();
  if (!queued || !queued->ok()) return false;
  // "225-21" followed by a last 225 line stores 21; another success code still returns true but
  // leaves lastQueued_ unchanged.
  if (queued->code == 225 && queued->lines.size() == 2) lastQueued_ = std::atol(queued->lines[0].c_str());
  return true;
}
