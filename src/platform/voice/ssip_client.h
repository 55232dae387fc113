// A small client of Speech Dispatcher's protocol (SSIP: command lines, replies of numbered
// lines, CR LF). Whatever the peer says or does not say, no call waits past its bound, and a
// reply outside the protocol is only a connection that is no server: nothing here can end
// or hold the program.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where the server listens.
struct SsipAddress {
  enum Kind { None, UnixSocket, InetSocket } kind = None;
  std::string path;  // UnixSocket
  std::string host;  // InetSocket
  int port = 0;      // InetSocket
};

// The address from the values of SPEECHD_ADDRESS, XDG_RUNTIME_DIR and HOME (null when unset):
// "unix_socket:PATH", "unix_socket" (the default socket), "inet_socket:HOST[:PORT]" (port
// 6560 by default); without one, the socket speech-dispatcher/speechd.sock in the runtime
// folder ($HOME/.cache when that is unset). None for an address of another kind.
SsipAddress SsipAddressFrom(const char* speechdAddress, const char* runtimeFolder, const char* home);
// The same from this process's environment.
SsipAddress DefaultSsipAddress();

// A connection begun without waiting: its socket (non-blocking, not inherited by a program run
// in this one's place), and whether the server has taken it already.
struct SsipAttempt {
  int socket = -1;  // -1: no server there (nothing listens, or it takes no connection now)
  bool connected = false;
};
// Never waits: a local socket is taken or refused at once; a network connection not taken at
// once is left to complete (SsipConnection::AwaitConnected).
SsipAttempt ConnectWithoutWaiting(const SsipAddress& address);

// A reply: its code (200 to 599) and the text of each of its lines.
struct SsipReply {
  int code = 0;
  std::vector<std::string> lines;
  bool ok() const { return code >= 200 && code < 300; }
};

// One connection, used by one thread. Every wait is bounded by the reply bound; once the peer
// has broken the protocol, failed to answer in time or gone away, the connection is broken
// and every call fails at once.
class SsipConnection {
 public:
  using Duration = std::chrono::steady_clock::duration;

  // Takes the socket of an attempt; `replyBound` bounds each wait for the peer.
  SsipConnection(int socket, Duration replyBound);
  ~SsipConnection();
  SsipConnection(const SsipConnection&) = delete;
  SsipConnection& operator=(const SsipConnection&) = delete;

  // Waits up to the reply bound for a connection begun to complete; false when it did not.
  bool AwaitConnected();
  // Sends one command line (CR LF added) and reads its reply; none when the connection broke.
  std::optional<SsipReply> Command(std::string_view line);
  // The same, waiting up to `bound` for the reply.
  std::optional<SsipReply> Command(std::string_view line, Duration bound);
  // Sends the text (UTF-8) as one message: SPEAK, its lines (a line starting with "." sent
  // with the dot doubled), the end mark. False when the server did not queue it.
  bool Speak(std::string_view text);
  bool broken() const { return socket_ < 0; }

  // Once the server has been asked for them (SET self NOTIFICATION begin on), it tells of each
  // message whose speech begins, unasked: those events are taken wherever they come, and
  // nothing else unasked is. Reads the events waiting now; false when the connection broke.
  bool TakeEvents();
  // The number the server gave the last message queued (0 before any).
  long lastQueued() const { return lastQueued_; }
  // The highest number of a message whose speech has begun, as far as its events have been
  // taken (0 before any).
  long lastBegun() const { return lastBegun_; }

 private:
  bool Send(std::string_view bytes);
  std::optional<std::string> ReadLine();
  std::optional<SsipReply> ReadReply();
  void Break();

  int socket_;
  Duration replyBound_;
  std::string received_;  // bytes read past the last line
  long lastQueued_ = 0;
  long lastBegun_ = 0;
  std::vector<std::string> event_;  // the lines of an event being read

  // Takes one line of an event (code 7xx); false when it is none.
  bool TakeEventLine(std::string_view line);
};
