// Peers at a speech server's address that no real server would be, for the tests and the
// benchmarks: each listens on a local socket or a network port and serves every connection in
// a thread of its own until it is destroyed.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

enum class PeerKind {
  Silent,          // takes every connection and reads, never answers
  GarbageAtFirst,  // answers the first command with a line outside the protocol
  GarbageLater,    // answers as a server until the given message, then outside the protocol
  BacklogFull,     // (network only) takes no connection and lets none complete
};

class HostilePeer {
 public:
  // Listens on the local socket at `path` (its folders made) for every kind but BacklogFull.
  HostilePeer(PeerKind kind, const std::string& path, int garbageAtMessage = 3);
  // Listens on 127.0.0.1 at a free port (see port()).
  explicit HostilePeer(PeerKind kind, int garbageAtMessage = 3);
  ~HostilePeer();
  HostilePeer(const HostilePeer&) = delete;
  HostilePeer& operator=(const HostilePeer&) = delete;

  int port() const { return port_; }
  // The address for SPEECHD_ADDRESS.
  std::string Address() const;
  // Connections taken so far, and messages received as a server would.
  int connections() const { return connections_; }
  int messages() const { return messages_; }
  // The text of the garbage line sent, for the tests' messages.
  static const char* Garbage(int connection);

 private:
  void Listen(int domain);
  void Serve();
  void Talk(int fd, int connection);

  PeerKind kind_;
  int garbageAtMessage_;
  std::string path_;
  int port_ = 0;
  int listener_ = -1;
  std::vector<int> fillers_;  // BacklogFull: the connections that fill the backlog
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> messages_{0};
  std::thread thread_;
  std::vector<std::thread> talks_;
};
