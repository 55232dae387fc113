#include "platform/voice/dispatcher_engine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test/hostile_peer.h"
#include "platform/test/speech_server_fixture.h"
#include "pc/pc_charset.h"
#include "platform/core/speech_wording.h"
#include "platform/voice/ssip_client.h"
#include "testing/watchdog.h"

namespace {

using namespace speech_server_test;

// A call that could hang on a server that does not answer ends the test program past this.
constexpr auto kHangBound = std::chrono::seconds(30);

class DispatcherEngineTest : public SpeechServerTest {
 protected:
  void TearDown() override {
    engine_.reset();
    SpeechServerTest::TearDown();
  }
  DispatcherEngine& Engine(const SpeechPreferences& preferences = {}) {
    engine_ = std::make_unique<DispatcherEngine>(preferences);
    return *engine_;
  }

  std::unique_ptr<DispatcherEngine> engine_;
};

// Lines as the program sends them to VX, and the listener wording the server must receive.
TEST_F(DispatcherEngineTest, EachUtteranceArrivesWholeAsOneMessageInOrder) {
  StartServer();
  const char* lines[] = {
      "clinical inference  ",
      ".1 bayesian inference  ",
      "for anxiety of point.38.  ",
      "probability of-point zero5  ",
      "successes in 1point23456789012346d+20  ",
      ".p is %1point zero zero0  ",
      "(test, symptom, etcpoint)  ",
      "likelihood & test score: it's \"30%\"  ",
      "-anykey continue: space bar menu-  ",
  };
  std::vector<std::string> expected;
  DispatcherEngine& engine = Engine();
  for (const char* line : lines) {
    std::string wording = PcToUtf8(SpokenWording(line));
    expected.push_back(wording);
    EXPECT_TRUE(engine.Say(wording)) << line;
  }
  Await(expected.size());
  EXPECT_EQ(Texts(), expected);
  EXPECT_TRUE(engine.Connected());
  // The listener's own rate and pitch hold when the preferences keep the defaults.
  for (const Message& m : Received()) EXPECT_EQ(m.rate, 0) << m;
}

// QUILSET runs QUILMOR in its place: the connection must not live on in it unused.
TEST_F(DispatcherEngineTest, TheConnectionIsNotInheritedByAProgramRunInThisOnesPlace) {
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Say("connected");
  Await(1);
  int sockets = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    int fd = std::stoi(entry.path().filename().string());
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
    ++sockets;
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << "socket " << fd << " is inherited";
  }
  EXPECT_GE(sockets, 1);
}

TEST_F(DispatcherEngineTest, TextsStartingWithTheProtocolsEndMarkArriveAsText) {
  StartServer();
  // A lone "." ends a message's data in the protocol; the texts must not end theirs early.
  const std::vector<std::string> texts = {".", "..", ".5 of them", "...", "last"};
  DispatcherEngine& engine = Engine();
  for (const std::string& text : texts) EXPECT_TRUE(engine.Say(text));
  Await(texts.size());
  EXPECT_EQ(Texts(), texts);
  EXPECT_TRUE(engine.Connected());
}

TEST_F(DispatcherEngineTest, SilenceCancelsWhatIsSaidAndEverythingQueued) {
  StartServer("0.5");  // each message takes half a second
  DispatcherEngine& engine = Engine();
  for (const char* text : {"first", "second", "third", "fourth"}) engine.Say(text);
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  engine.Silence();
  engine.Say("after");
  engine.Say("last");
  // Messages arrive in order: the rest, had it been kept, would come before the last.
  Await(3);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "after", "last"}));
}

// An answer's echo ends its block; the next prompt, queued behind it, has not begun when a
// key typed ahead silences the echo: the prompt is spoken whole, once, in order.
TEST_F(DispatcherEngineTest, SilenceSparesTheBlocksQueuedAfterTheOneBeingSaid) {
  StartServer("0.7");  // each message takes 0.7 s; a cancel as one begins is answered at its end
  DispatcherEngine& engine = Engine();
  engine.Say("echo");
  engine.Say("more echo");
  engine.EndBlock();
  for (const char* text : {"enter diagnostic sign", "(test, symptom, etc.)"}) engine.Say(text);
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  engine.Silence();
  engine.Say("typed");
  Await(4);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"echo", "enter diagnostic sign", "(test, symptom, etc.)", "typed"}));
  // A silence while the prompt is said cuts it and what follows in its block.
  engine.Silence();
  engine.Say("next");
  Await(5);
  EXPECT_EQ(Texts().back(), "next");
}

// Characters typed fast, each silencing the one before: the connection keeps up, and what is
// said after them arrives.
TEST_F(DispatcherEngineTest, SilencesInQuickSuccessionKeepTheConnection) {
  StartServer("0.5");  // a cancel just as a message begins is answered at its end
  DispatcherEngine& engine = Engine();
  for (const char* typed : {"A", "N", "X", "I", "E", "T", "Y"}) {
    engine.Silence();
    engine.Say(typed);
  }
  engine.Silence();
  engine.Say("anxiety");
  engine.EndBlock();
  engine.Silence();
  engine.Say("enter initial probability");
  engine.Say("as decimal fraction");
  ASSERT_TRUE(WaitUntil([&] { return !Texts().empty() && Texts().back() == "as decimal fraction"; })) << Texts().size();
  EXPECT_TRUE(engine.Connected());
}

TEST_F(DispatcherEngineTest, SilenceBeforeAnythingIsSaidChangesNothing) {
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Silence();
  engine.Silence();
  EXPECT_TRUE(engine.Say("spoken"));
  EXPECT_EQ(Await(1).front().text, "spoken");
}

TEST_F(DispatcherEngineTest, RatesOfTheKeysArriveAcrossTheServersWholeRangeAndAreKept) {
  StartServer("0.05", 30);  // the listener's own rate on the server is 30
  DispatcherEngine& engine = Engine();
  engine.Say("own rate");
  std::vector<int> wpm;
  for (int rate = kSlowestRate;; rate = NextRate(rate, true)) {
    wpm.push_back(rate);
    engine.SetRate(rate);
    engine.Say(std::to_string(rate));
    if (rate == kFastestRate) break;
  }
  engine.SetRate(SpeechPreferences{}.rate);
  engine.Say("default");
  std::vector<Message> got = Await(wpm.size() + 2);
  ASSERT_EQ(got.size(), wpm.size() + 2);
  EXPECT_EQ(got.front(), (Message{30, 0, "own rate"}));
  EXPECT_EQ(got[1].rate, -100);
  EXPECT_EQ(got[wpm.size()].rate, 100);
  for (size_t i = 2; i <= wpm.size(); ++i) EXPECT_GT(got[i].rate, got[i - 1].rate) << got[i];
  EXPECT_EQ(got.back(), (Message{0, 0, "default"}));
}

// The server's rate follows the rate keys both ways: a step changes it, and the step back
// gives the value it was, from every rate between the bounds.
TEST(DispatcherRate, AStepAndAStepBackGiveBackTheServersRate) {
  EXPECT_EQ(DispatcherRate(kSlowestRate), -100);
  EXPECT_EQ(DispatcherRate(SpeechPreferences{}.rate), 0);
  EXPECT_EQ(DispatcherRate(kFastestRate), 100);
  for (int start = kSlowestRate; start <= kFastestRate; ++start) {
    for (bool faster : {true, false}) {
      const RateSteps there = NextRate(RateSteps{start}, faster);
      if (StepRate(there) == start) continue;  // at a bound
      EXPECT_NE(DispatcherRate(StepRate(there)), DispatcherRate(start)) << start;
      EXPECT_EQ(DispatcherRate(StepRate(NextRate(there, !faster))), DispatcherRate(start)) << start;
    }
  }
}

TEST_F(DispatcherEngineTest, RateAndPitchOfThePreferencesHoldFromTheFirstMessage) {
  StartServer("0.05", 30);
  SpeechPreferences preferences;
  preferences.rate = kFastestRate;
  preferences.pitch = kHighestPitch;
  DispatcherEngine& engine = Engine(preferences);
  engine.Say("fast and high");
  EXPECT_EQ(Await(1).front(), (Message{100, 100, "fast and high"}));
}

// The listener may give the program settings of its own on the server, for its client name.
TEST_F(DispatcherEngineTest, TheListenersSettingsForTheProgramHoldUntilTheRateKeysChangeIt) {
  fs::create_directories(folder_ / "conf/clients");
  std::ofstream(folder_ / "conf/clients/quilmor.conf")
      << "BeginClient \"*:quilmor:*\"\n  DefaultRate 40\n  DefaultPitch -20\nEndClient\n";
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Say("own settings");
  engine.SetRate(kFastestRate);
  engine.Say("faster");
  std::vector<Message> got = Await(2);
  EXPECT_EQ(got, (std::vector<Message>{{40, -20, "own settings"}, {100, -20, "faster"}}));
}

// The program's words are English: a listener's other language gives way to English, an
// English one of their own is kept.
TEST_F(DispatcherEngineTest, TheMessagesAreInEnglish) {
  fs::create_directories(folder_ / "conf/clients");
  std::ofstream(folder_ / "conf/clients/quilmor.conf") << "BeginClient \"*:quilmor:*\"\n  DefaultLanguage \"de\"\nEndClient\n";
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Say("point three eight");
  EXPECT_EQ(Await(1).front(), (Message{0, 0, "point three eight", "en"}));
}

// The threads of this process.
size_t Threads() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The children of this process.
std::string Children() {
  std::string children;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    children += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return children;
}

// Neither a thread nor a process is started, so nothing can bring a server up later either.
TEST_F(DispatcherEngineTest, WithoutAServerNothingIsStarted) {
  const size_t threads = Threads();
  DispatcherEngine& engine = Engine();
  EXPECT_FALSE(DispatcherListening());
  EXPECT_FALSE(engine.Say("nobody"));
  engine.Silence();
  engine.SetRate(kFastestRate);
  EXPECT_FALSE(engine.Say("nobody again"));
  EXPECT_FALSE(engine.Connected());
  EXPECT_EQ(Threads(), threads) << "the engine runs a thread with no server to serve";
  EXPECT_EQ(Children(), "") << "a process was started";
  EXPECT_FALSE(fs::exists(socket_)) << "a server was started";
  EXPECT_FALSE(fs::exists(folder_ / "run")) << "a server was started";
}

TEST_F(DispatcherEngineTest, ASocketLeftBehindOrAFileInItsPlaceIsNoServer) {
  StartServer();
  StopServer("KILL");  // a crashed server leaves its socket
  ASSERT_TRUE(fs::is_socket(socket_));
  EXPECT_FALSE(DispatcherListening());
  EXPECT_FALSE(Engine().Say("nobody"));

  fs::remove(socket_);
  std::ofstream(socket_) << "not a socket";
  EXPECT_FALSE(DispatcherListening());
  EXPECT_FALSE(Engine().Say("nobody"));
}

TEST_F(DispatcherEngineTest, AServerKilledMidSessionIsSeenAtTheNextUtteranceAndNothingWaits) {
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Say("before");
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  StopServer("KILL");

  // The connection the server closed is seen lost without asking it: the next utterance
  // is refused at once, and the caller speaks it instead.
  EXPECT_FALSE(engine.Connected());
  Watchdog watchdog(kHangBound);
  EXPECT_FALSE(engine.Say("elsewhere"));
  EXPECT_FALSE(engine.Say("elsewhere too"));
  engine.Silence();
  engine.SetRate(kSlowestRate);
  engine_.reset();
  EXPECT_EQ(Texts(), std::vector<std::string>{"before"});
}

TEST_F(DispatcherEngineTest, AServerBackAgainIsUsedFromTheNextLineWithTheRateKept) {
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.SetRate(kFastestRate);
  engine.Say("before");
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  StopServer("TERM");
  EXPECT_FALSE(engine.Say("elsewhere"));

  StartServer();  // a fresh capture file
  EXPECT_TRUE(engine.Say("again"));
  EXPECT_EQ(Await(1).front(), (Message{100, 0, "again"}));
  EXPECT_TRUE(engine.Connected());
}

TEST_F(DispatcherEngineTest, AServerThatStopsAnsweringHoldsNothingForLongerThanTheBound) {
  StartServer();
  DispatcherEngine& engine = Engine();
  engine.Say("before");
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  Signal("STOP");
  // The utterances meet a server that takes nothing. The calls never wait for it: the first
  // is taken with the server still counted as there, which a call that had waited out a
  // reply would not find; once the server has been silent past the engine's bound, the
  // engine says it cannot speak.
  Watchdog watchdog(kHangBound);
  EXPECT_TRUE(engine.Say("unheard"));
  engine.Silence();
  EXPECT_TRUE(engine.Connected()) << "a call waited for the stopped server";
  EXPECT_TRUE(WaitUntil([&] { return !engine.Say("elsewhere"); }));
  EXPECT_FALSE(engine.Connected());
  engine.Silence();
  engine_.reset();
  Signal("CONT");
}

// A socket that takes every connection and closes it at once, as a server that refuses its
// clients would: counts the connections.
class RefusingListener {
 public:
  explicit RefusingListener(const fs::path& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    fs::create_directories(path.parent_path());
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 16), 0);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd wait{fd_, POLLIN, 0};
        if (poll(&wait, 1, 20) == 1) {
          close(accept(fd_, nullptr, nullptr));
          ++connections;
        }
      }
    });
  }
  ~RefusingListener() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  std::atomic<int> connections{0};

 private:
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(DispatcherEngineTest, AServerThatRefusesItsClientsSilencesOnlyTheFirstLine) {
  RefusingListener listener(socket_);
  DispatcherEngine& engine = Engine();
  EXPECT_TRUE(DispatcherListening());
  EXPECT_TRUE(engine.Say("first"));  // sent in the hope of a server; passed over
  ASSERT_TRUE(WaitUntil([&] { return listener.connections >= 1; }));  // the open
  ASSERT_TRUE(WaitUntil([&] { return !engine.Connected(); }));
  // Every later line is spoken elsewhere, and each tries the server again.
  for (int line = 0; line < 3; ++line) {
    int before = listener.connections;
    EXPECT_FALSE(engine.Say("elsewhere"));
    EXPECT_TRUE(WaitUntil([&] { return listener.connections >= before + 1 && !engine.Connected(); }));
  }
}

// The library's own default address: the socket in $XDG_RUNTIME_DIR.
TEST_F(DispatcherEngineTest, TheServerIsFoundInTheRuntimeFolderWithoutAnAddressGiven) {
  StartServer();
  unsetenv("SPEECHD_ADDRESS");
  setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
  EXPECT_TRUE(DispatcherListening());
  EXPECT_TRUE(Engine().Say("found"));
  EXPECT_EQ(Await(1).front().text, "found");
}

// ---- Peers that no real server would be: whatever they say or do not say, no call hangs
// (how long each holds the caller is a figure of dispatcher_bench), the lines go elsewhere
// once the peer is seen for what it is, and nothing ends the program (the test process goes on).

struct PeerCase {
  const char* name;
  PeerKind kind;
  bool network;  // at an inet_socket address, else at the local socket
};
void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class HostilePeerTest : public DispatcherEngineTest, public testing::WithParamInterface<PeerCase> {
 protected:
  std::unique_ptr<HostilePeer> Peer() {
    auto peer = GetParam().network ? std::make_unique<HostilePeer>(GetParam().kind)
                                   : std::make_unique<HostilePeer>(GetParam().kind, socket_.string());
    setenv("SPEECHD_ADDRESS", peer->Address().c_str(), 1);
    return peer;
  }
};

TEST_P(HostilePeerTest, NoCallWaitsAndTheLinesGoElsewhere) {
  std::unique_ptr<HostilePeer> peer = Peer();
  DispatcherEngine& engine = Engine();
  Watchdog watchdog(kHangBound);
  DispatcherListening();
  EXPECT_TRUE(WaitUntil([&] {
    const bool refused = !engine.Say("line");
    engine.SetRate(kFastestRate);
    engine.Silence();
    engine.Connected();
    return refused;
  })) << "the lines never went elsewhere";
  EXPECT_FALSE(engine.Connected());
  engine_.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostilePeerTest,
    testing::Values(PeerCase{"SilentSocket", PeerKind::Silent, false},
                    PeerCase{"SilentPort", PeerKind::Silent, true},
                    PeerCase{"GarbageAtFirstSocket", PeerKind::GarbageAtFirst, false},
                    PeerCase{"GarbageAtFirstPort", PeerKind::GarbageAtFirst, true},
                    PeerCase{"BacklogFullPort", PeerKind::BacklogFull, true}),
    [](const testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

// A peer that answers as a server and then, at the third message, outside the protocol: the
// connection is dropped, and the next line connects again; nothing waits meanwhile.
TEST_F(DispatcherEngineTest, GarbageMidSessionOnlyDropsTheConnection) {
  HostilePeer peer(PeerKind::GarbageLater, socket_.string(), 3);
  setenv("SPEECHD_ADDRESS", peer.Address().c_str(), 1);
  DispatcherEngine& engine = Engine();
  Watchdog watchdog(kHangBound);
  for (int line = 0; line < 3; ++line) EXPECT_TRUE(engine.Say("line"));
  ASSERT_TRUE(WaitUntil([&] { return peer.messages() >= 3 && !engine.Connected(); }));
  EXPECT_TRUE(engine.Say("again"));
  EXPECT_TRUE(WaitUntil([&] { return peer.connections() >= 2 && peer.messages() >= 4; }));
}

// The address as the library's users give it.
TEST(SsipAddress, FromTheEnvironment) {
  auto unix = [](const char* path) { return SsipAddress{SsipAddress::UnixSocket, path, "", 0}; };
  auto inet = [](const char* host, int port) { return SsipAddress{SsipAddress::InetSocket, "", host, port}; };
  struct Case {
    const char* given;
    const char* runtime;
    const char* home;
    SsipAddress expected;
  };
  const Case cases[] = {
      {nullptr, "/run/user/7", "/home/a", unix("/run/user/7/speech-dispatcher/speechd.sock")},
      {"", nullptr, "/home/a", unix("/home/a/.cache/speech-dispatcher/speechd.sock")},
      {"unix_socket", "/run/user/7", nullptr, unix("/run/user/7/speech-dispatcher/speechd.sock")},
      {"unix_socket:/tmp/s.sock", nullptr, nullptr, unix("/tmp/s.sock")},
      {"inet_socket:127.0.0.1:6561", nullptr, nullptr, inet("127.0.0.1", 6561)},
      {"inet_socket:localhost", nullptr, nullptr, inet("localhost", 6560)},
      {"inet_socket:127.0.0.1:99999", nullptr, nullptr, {}},
      {"inet_socket:", nullptr, nullptr, {}},
      {"serial:/dev/ttyS0", nullptr, nullptr, {}},
      {nullptr, "relative", "also", {}},
  };
  for (const Case& c : cases) {
    SsipAddress got = SsipAddressFrom(c.given, c.runtime, c.home);
    EXPECT_EQ(got.kind, c.expected.kind) << (c.given ? c.given : "(unset)");
    EXPECT_EQ(got.path, c.expected.path) << (c.given ? c.given : "(unset)");
    EXPECT_EQ(got.host, c.expected.host) << (c.given ? c.given : "(unset)");
    EXPECT_EQ(got.port, c.expected.port) << (c.given ? c.given : "(unset)");
  }
}

}  // namespace
