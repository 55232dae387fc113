/*
 * Plays a speech server that misbehaves in a chosen way. Both constructors go through Listen,
 * which binds the socket and then either starts the accepting thread or, for BacklogFull, fills
 * the queue and starts none. Serve accepts connections and gives each a thread running Talk, which
 * picks replies by kind. The threads share the atomic counters and the stop flag, which they look
 * at between short polls, so destruction needs no wake-up.
 */
#include "platform/test/hostile_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {

// Lines outside the protocol, one for each connection in turn.
constexpr const char* kGarbage[] = {"XYZ\r\n", "000 bad\r\n", "HTTP/1.1 400 Bad Request\r\n"};

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a vanished client into a
// false return instead of a SIGPIPE that would kill the test process.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace

const char* HostilePeer::Garbage(int connection) { return kGarbage[connection % 3]; }

HostilePeer::HostilePeer(PeerKind kind, const std::string& path, int garbageAtMessage)
    : kind_(kind), garbageAtMessage_(garbageAtMessage), path_(path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // A socket file left at this path would make bind fail.
  std::filesystem::remove(path);
  Listen(AF_UNIX);
}

HostilePeer::HostilePeer(PeerKind kind, int garbageAtMessage) : kind_(kind), garbageAtMessage_(garbageAtMessage) {
  Listen(AF_INET);
}

std::string HostilePeer::Address() const {
  return path_.empty() ? "inet_socket:127.0.0.1:" + std::to_string(port_) : "unix_socket:" + path_;
}

void HostilePeer::Listen(int domain) {
  listener_ = socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (domain == AF_UNIX) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot bind " + path_);
  } else {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the system choose a free port; getsockname then tells which, for Address() and
    // the fillers.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("cannot bind a port");
    port_ = ntohs(address.sin_port);
  }
  const bool full = kind_ == PeerKind::BacklogFull;
  if (listen(listener_, full ? 0 : 16) != 0) throw std::runtime_error("cannot listen");
  if (full) {
    // Connections that are never taken fill the backlog: the next ones never complete.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int i = 0; i < 4; ++i) {
      // Non-blocking, since a connect that cannot complete would otherwise hang here.
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(fd);
    }
    return;
  }
  // Started last, when the listener and port are already set.
  thread_ = std::thread([this] { Serve(); });
}

HostilePeer::~HostilePeer() {
  stop_ = true;
  // Serve is joined first: it alone appends to talks_, so the list is final before the loop over
  // it.
  if (thread_.joinable()) thread_.join();
  for (std::thread& talk : talks_) talk.join();
  for (int fd : fillers_) close(fd);
  close(listener_);
  if (!path_.empty()) std::filesystem::remove(path_);
}

void HostilePeer::Serve() {
  while (!stop_) {
    pollfd wait{listener_, POLLIN, 0};
    if (poll(&wait, 1, 20) != 1) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int connection = connections_++;
    talks_.emplace_back([this, fd, connection] {
      Talk(fd, connection);
      close(fd);
    });
  }
}

// Reads line by line; answers as the kind says until the peer goes or the test ends.
void HostilePeer::Talk(int fd, int connection) {
  std::string received;
  bool inData = false;
  for (;;) {
    // One recv may bring half a line or several, so buffered lines are used up before more is
    // read.
    size_t end = received.find("\r\n");
    if (end == std::string::npos) {
      pollfd wait{fd, POLLIN, 0};
      if (stop_) return;
      if (poll(&wait, 1, 20) != 1) continue;
      char buffer[1024];
      ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      received.append(buffer, static_cast<size_t>(got));
      continue;
    }
    std::string line = received.substr(0, end);
    received.erase(0, end + 2);
    // Still reads and drops the lines, so the client sees its commands accepted but unanswered.
    if (kind_ == PeerKind::Silent) continue;
    if (kind_ == PeerKind::GarbageAtFirst) {
      SendAll(fd, Garbage(connection));
      continue;
    }
    // GarbageLater: a server until the message numbered garbageAtMessage_ (counted from 1).
    std::string reply;
    if (inData) {
      // Message text gets no reply until the lone dot that ends it.
      if (line != ".") continue;
      inData = false;
      // The count runs across all connections. With garbageAtMessage_ 3, messages 1 and 2 are
      // queued, and the third and every later one get garbage.
      reply = ++messages_ >= garbageAtMessage_ ? Garbage(connection) : "225-1\r\n225 OK MESSAGE QUEUED\r\n";
    } else if (line == "SPEAK") {
      inData = true;
      reply = "230 OK RECEIVING DATA\r\n";
    } else if (line.starts_with("GET")) {
      reply = "251-en\r\n251 OK GET RETURNED\r\n";
    } else {
      reply = "200 OK\r\n";
    }
    if (!SendAll(fd, reply)) return;
  }
}
