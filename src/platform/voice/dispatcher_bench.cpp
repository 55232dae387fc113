// Speed of speech through Speech Dispatcher: from an utterance handed to the engine to the
// message arriving at the output module's command, on a real server started for the run
// (tests/speech_server.sh) whose module writes each message to a FIFO read here; and how long
// the engine's calls hold the program at peers that no real server would be.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <string>

#include "platform/test/hostile_peer.h"
#include "platform/voice/dispatcher_engine.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A 25-character page line in the listener wording.
constexpr char kLine[] = "enter sign probability if";
constexpr int kArrivalBoundMs = 2000;

// A server whose output module writes each message, as one line, to a FIFO held open here.
class CaptureServer {
 public:
  CaptureServer() {
    std::string pattern = (fs::temp_directory_path() / "dispatcher_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    if (std::system(("bash " QUIL_SPEECH_SERVER " start " + folder_.string() + " 0").c_str()) != 0) return;
    fs::path capture = folder_ / "capture";
    fs::remove(capture);
    if (mkfifo(capture.c_str(), 0600) != 0) return;
    fifo_ = open(capture.c_str(), O_RDWR | O_CLOEXEC);  // a reader, so the module's open never waits
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + (folder_ / "run/speech-dispatcher/speechd.sock").string()).c_str(), 1);
  }
  ~CaptureServer() {
    if (fifo_ >= 0) close(fifo_);
    if (!folder_.empty()) {
      std::system(("bash " QUIL_SPEECH_SERVER " stop " + folder_.string()).c_str());
      fs::remove_all(folder_);
    }
  }
  bool Ready() const { return fifo_ >= 0; }

  // Waits (bounded) for the next whole line from the module; false when none came.
  bool AwaitLine() {
    for (;;) {
      pollfd wait{fifo_, POLLIN, 0};
      if (poll(&wait, 1, kArrivalBoundMs) != 1) return false;
      char bytes[256];
      ssize_t n = read(fifo_, bytes, sizeof bytes);
      if (n <= 0) return false;
      if (bytes[n - 1] == '\n') return true;
    }
  }

 private:
  fs::path folder_;
  int fifo_ = -1;
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Each iteration: one utterance handed to the engine, until its message reaches the output
// module's command (which runs in a shell of its own, whose start is included). The first
// utterance, which also opens the connection, is measured on its own.
void BM_DispatcherUtteranceToOutputModule(benchmark::State& state) {
  CaptureServer server;
  if (!server.Ready()) return state.SkipWithError("no Speech Dispatcher server");
  DispatcherEngine engine({});
  auto start = Clock::now();
  if (!engine.Say(kLine) || !server.AwaitLine()) return state.SkipWithError("the first message did not arrive");
  double first = Milliseconds(Clock::now() - start);
  double handing = 0;
  for (auto _ : state) {
    start = Clock::now();
    bool taken = engine.Say(kLine);
    auto handed = Clock::now();
    if (!taken || !server.AwaitLine()) return state.SkipWithError("a message did not arrive");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    handing += Milliseconds(handed - start);
  }
  state.counters["first_with_opening_ms"] = first;
  state.counters["say_returns_ms"] = handing / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DispatcherUtteranceToOutputModule)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// At a peer of each kind (state.range(0), at the network port when state.range(1)): the
// longest that the listening check, a line with the rate and silence keys after it, or the
// engine's end held the caller, from the first line until the lines go elsewhere (3 s at most).
void BM_DispatcherCallsAtAHostilePeer(benchmark::State& state) {
  const auto kind = static_cast<PeerKind>(state.range(0));
  const bool network = state.range(1) != 0;
  double longestCall = 0;
  double end = 0;
  for (auto _ : state) {
    std::string folder = (fs::temp_directory_path() / "dispatcher_bench_XXXXXX").string();
    if (!mkdtemp(folder.data())) return state.SkipWithError("no temporary folder");
    {
      auto peer = network ? std::make_unique<HostilePeer>(kind)
                          : std::make_unique<HostilePeer>(kind, folder + "/speechd.sock");
      setenv("SPEECHD_ADDRESS", peer->Address().c_str(), 1);
      auto timed = [&](auto&& call) {
        auto start = Clock::now();
        call();
        longestCall = std::max(longestCall, Milliseconds(Clock::now() - start));
      };
      timed([] { DispatcherListening(); });
      auto engine = std::make_unique<DispatcherEngine>(SpeechPreferences{});
      bool refused = false;
      for (auto start = Clock::now(); !refused && Clock::now() - start < std::chrono::seconds(3);) {
        timed([&] {
          refused = !engine->Say(kLine);
          engine->SetRate(kFastestRate);
          engine->Silence();
          engine->Connected();
        });
        usleep(20000);
      }
      auto start = Clock::now();
      engine.reset();
      end = std::max(end, Milliseconds(Clock::now() - start));
    }
    fs::remove_all(folder);
  }
  unsetenv("SPEECHD_ADDRESS");
  state.counters["longest_call_ms"] = longestCall;
  state.counters["end_ms"] = end;
}
BENCHMARK(BM_DispatcherCallsAtAHostilePeer)
    ->ArgNames({"kind", "network"})
    ->Args({static_cast<int>(PeerKind::Silent), 0})
    ->Args({static_cast<int>(PeerKind::Silent), 1})
    ->Args({static_cast<int>(PeerKind::GarbageAtFirst), 0})
    ->Args({static_cast<int>(PeerKind::GarbageAtFirst), 1})
    ->Args({static_cast<int>(PeerKind::BacklogFull), 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
