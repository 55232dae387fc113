// For the tests of speech through Speech Dispatcher: a real server each test starts for itself
// in a private folder, and the messages its output module received.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test/temporary_folder.h"
#include "platform/test/test_watchdog.h"

namespace speech_server_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

// What the server does (the output module runs a shell per message) is waited for this long
// at most: the watchdog, which only catches a hang.
inline constexpr auto kArrival = kTestWatchdog;

struct Message {
  int rate = 0;
  int pitch = 0;
  std::string text;
  std::string language = "en";
  bool operator==(const Message&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << "{rate " << m.rate << ", pitch " << m.pitch << ", " << m.language << ", \"" << m.text << "\"}";
}

// Polls `done` every 20 ms until it holds or `bound` has passed.
inline bool WaitUntil(const std::function<bool()>& done, Clock::duration bound = kArrival) {
  for (auto deadline = Clock::now() + bound; !done();) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// A real Speech Dispatcher server in a fresh folder, whose output module writes each message
// to a file (tests/speech_server.sh), found through SPEECHD_ADDRESS. A test starts it when it
// wants one; it is stopped by its process id at the end.
class SpeechServerTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTemporaryFolder("dispatcher_");
    socket_ = folder_ / "run/speech-dispatcher/speechd.sock";
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_.string()).c_str(), 1);
  }
  void TearDown() override {
    Server("stop " + folder_.string() + " KILL");
    unsetenv("SPEECHD_ADDRESS");
    fs::remove_all(folder_);
  }

  static void Server(const std::string& arguments) {
    std::string command = "bash " QUIL_SPEECH_SERVER " " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Each message "speaks" for `seconds`; `rate` is the listener's own rate on the server.
  void StartServer(const char* seconds = "0.05", int rate = 0) {
    Server("start " + folder_.string() + " " + seconds + " " + std::to_string(rate));
  }
  void StopServer(const char* signal) { Server("stop " + folder_.string() + " " + signal); }
  // Stops or continues the server without ending it.
  void Signal(const char* signal) {
    std::ifstream pidFile(folder_ / "pid");
    int pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    ASSERT_EQ(std::system(("kill -" + std::string(signal) + " " + std::to_string(pid)).c_str()), 0);
  }

  // The messages the output module has received so far.
  std::vector<Message> Received() const {
    std::vector<Message> messages;
    std::ifstream in(folder_ / "capture");
    Message m;
    while (in >> m.rate >> m.pitch >> m.language && std::getline(in.ignore(1), m.text)) messages.push_back(m);
    return messages;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Message& m : Received()) texts.push_back(m.text);
    return texts;
  }
  bool ReceivedCount(size_t count) const { return Received().size() >= count; }
  // Waits for `count` messages and returns them.
  std::vector<Message> Await(size_t count) {
    EXPECT_TRUE(WaitUntil([&] { return ReceivedCount(count); })) << "messages so far: " << Received().size();
    return Received();
  }

  fs::path folder_;
  fs::path socket_;
};

}  // namespace speech_server_test
