// A peer at a speech server's address that no real server would be, for the end-to-end tests
// and the benchmarks (platform/test/hostile_peer.h). Prints its address for SPEECHD_ADDRESS on
// the first line of standard output, then, whenever they change, "CONNECTIONS MESSAGES"; ends
// at SIGTERM or SIGINT.
//   hostile_peer silent|garbage-first|garbage-later|backlog-full SOCKET|port
#include <signal.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/test/hostile_peer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s silent|garbage-first|garbage-later|backlog-full SOCKET|port\n", argv[0]);
    return 2;
  }
  const std::string kindName = argv[1];
  PeerKind kind = kindName == "silent"          ? PeerKind::Silent
                  : kindName == "garbage-first" ? PeerKind::GarbageAtFirst
                  : kindName == "garbage-later" ? PeerKind::GarbageLater
                                                : PeerKind::BacklogFull;
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);  // the peer's threads inherit it
  const bool network = std::strcmp(argv[2], "port") == 0;
  std::unique_ptr<HostilePeer> peer =
      network ? std::make_unique<HostilePeer>(kind) : std::make_unique<HostilePeer>(kind, argv[2]);
  std::printf("%s\n", peer->Address().c_str());
  std::fflush(stdout);
  int connections = 0, messages = 0;
  const timespec look{0, 50 * 1000 * 1000};
  for (;;) {
    if (sigtimedwait(&ending, nullptr, &look) > 0) return 0;
    if (peer->connections() != connections || peer->messages() != messages) {
      connections = peer->connections();
      messages = peer->messages();
      std::printf("%d %d\n", connections, messages);
      std::fflush(stdout);
    }
  }
}
