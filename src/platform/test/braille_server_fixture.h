// For the tests of the braille binding: a real brltty each test starts in a private folder,
// driving the test display (tests/braille_display.cpp) through its Virtual driver, with its API
// on a host of the test's own, found through BRLAPI_HOST.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test/temporary_folder.h"
#include "platform/test/test_watchdog.h"

namespace braille_server_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

// What brltty does on the display is waited for this long at most: the watchdog, which only
// catches a hang.
inline constexpr auto kArrival = kTestWatchdog;

// Polls `done` every 10 ms until it holds or `bound` has passed.
inline bool WaitUntil(const std::function<bool()>& done, Clock::duration bound = kArrival) {
  for (auto deadline = Clock::now() + bound; !done();) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// The test display runs from the start; brltty when a test starts it (tests/braille_server.sh).
class BrailleServerTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTemporaryFolder("braille_");
    Server("display " + folder_.string() + " " QUIL_BRAILLE_DISPLAY);
    Server("host " + folder_.string() + " > /dev/null");
    std::ifstream host(folder_ / "host");
    ASSERT_TRUE(host >> host_);
    setenv("BRLAPI_HOST", (":" + host_).c_str(), 1);
    // The tty path is the test's own alone.
    unsetenv("WINDOWPATH");
    unsetenv("XDG_VTNR");
  }
  void TearDown() override {
    if (HasFailure()) {
      std::ifstream log(folder_ / "brltty.log");
      std::cerr << "brltty said:\n" << log.rdbuf() << "\n";
    }
    Server("end " + folder_.string());
    unsetenv("BRLAPI_HOST");
    fs::remove_all(folder_);
  }

  static void Server(const std::string& arguments) {
    std::string command = "bash " QUIL_BRAILLE_SERVER " " + arguments;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void StartBrltty() { Server("start " + folder_.string()); }
  void StopBrltty(const char* signal = "TERM") { Server("stop " + folder_.string() + " " + signal); }
  // A server on the test's host that takes connections and never answers.
  void StartMuteServer() { Server("mute " + folder_.string() + " " QUIL_BRAILLE_DISPLAY); }
  // The connections it has taken.
  int MuteConnections() const {
    std::ifstream in(folder_ / "taken");
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
  }

  // Every window the display has shown, oldest first, trailing blanks removed.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    std::ifstream in(folder_ / "shown");
    for (std::string line; std::getline(in, line);) shown.push_back(line);
    return shown;
  }
  std::string LastShown() const {
    std::vector<std::string> shown = Shown();
    return shown.empty() ? "" : shown.back();
  }
  // Waits until the display shows `text`.
  void AwaitShown(const std::string& text) {
    EXPECT_TRUE(WaitUntil([&] { return LastShown() == text; })) << "the display shows \"" << LastShown()
                                                                  << "\", not \"" << text << "\"";
  }
  // Presses a key of the display: a command of the Virtual driver's protocol.
  void Press(const std::string& key) {
    int fd = open((folder_ / "keys").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    std::string line = key + "\n";
    EXPECT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    close(fd);
  }

  fs::path folder_;
  std::string host_;
};

}  // namespace braille_server_test
