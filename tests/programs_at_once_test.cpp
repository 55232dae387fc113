// The programs as a user runs them, in the terminal edition through pipes, where they meet each
// other and the system: several copies changing the speech rate at once, two QUILSETs saving at
// once, a full disk under standard output or the settings, and the signals that ask them to
// end from the moment they are started.
// The programs' paths come from QUIL_QUILMOR and QUIL_QUILSET.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/test/temporary_folder.h"
#include "testing/watchdog.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr char kCtrlUp[] = "\x1b[1;5A";
constexpr char kCtrlDown[] = "\x1b[1;5B";
constexpr char kMediumPrintScreenOnly[] = " 2             2 \r\n 0             0 \r\n";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A program started with posix_spawn, which returns once the program is executed: its keys
// from a pipe, its pages to `output`, its standard error to a file.
class Program {
 public:
  Program(const std::string& path, const std::vector<std::string>& arguments, const fs::path& folder,
          const std::vector<std::string>& environment, const std::string& output = "/dev/null") {
    int keys[2];
    if (pipe2(keys, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    errors_ = folder / ("errors-" + std::to_string(count_++));
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> argv = {path};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<std::string> env = environment;
    for (char** e = environ; *e; ++e)
      if (!std::string_view(*e).starts_with("XDG_CONFIG_HOME=") && !std::string_view(*e).starts_with("DISPLAY="))
        env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, path.c_str(), &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(keys[0]);
    keys_ = keys[1];
    if (spawned != 0) throw std::runtime_error("cannot start " + path);
  }
  ~Program() {
    if (keys_ >= 0) close(keys_);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const { return pid_; }
  void Type(const std::string& keys) {
    for (size_t at = 0; at < keys.size();) {
      const ssize_t n = write(keys_, keys.data() + at, keys.size() - at);
      if (n <= 0) return;  // the program has ended
      at += static_cast<size_t>(n);
    }
  }
  // Ends the keys: the program ends as the space bar ends it.
  void EndKeys() {
    close(keys_);
    keys_ = -1;
  }
  // The wait status once the program has ended.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ended_ = true;
    return status;
  }
  std::string Errors() const { return Read(errors_); }

 private:
  pid_t pid_ = -1;
  int keys_ = -1;
  bool ended_ = false;
  fs::path errors_;
  static inline std::atomic<int> count_{0};
};

std::string Described(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

class ProgramsAtOnce : public testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);  // keys typed to a program that has ended
    folder = MakeTemporaryFolder("quil-at-once-");
    config = folder / "config";
    fs::create_directories(config / "quilmor");
  }
  void TearDown() override { fs::remove_all(folder); }
  std::vector<std::string> Environment() const { return {"XDG_CONFIG_HOME=" + config.string()}; }

  fs::path folder;
  fs::path config;
};

// --- the speech rate changed by several copies at once --------------------------------------

constexpr char kListenersLines[] = "# my own voice, kept by hand\nvoice = en-gb\npitch = 40\nrate = 175\necho = none\n";

// Whether the text is the listener's file with one rate line: every other line as it was.
bool KeepsTheListenersLines(const std::string& text) {
  std::string without;
  int rates = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
    at = end == std::string::npos ? text.size() : end + 1;
    if (line.starts_with("rate = ")) ++rates;
    else without += line;
  }
  return rates == 1 && without == "# my own voice, kept by hand\nvoice = en-gb\npitch = 40\necho = none\n";
}

class RateChangedAtOnce : public ProgramsAtOnce, public testing::WithParamInterface<int> {};

TEST_P(RateChangedAtOnce, NoCopyLosesTheListenersLinesAndAReaderNeverSeesAPartFile) {
  Watchdog watchdog(std::chrono::minutes(5));
  const int copies = GetParam();
  constexpr int kChanges = 300;
  const fs::path speech = config / "quilmor" / "speech.conf";
  WriteFile(speech, kListenersLines);
  WriteFile(folder / "QUILMOR.DAT", kMediumPrintScreenOnly);

  std::atomic<bool> reading{true};
  std::vector<std::string> wrongReads;
  int reads = 0;
  std::thread reader([&] {
    while (reading) {
      const std::string text = Read(speech);
      ++reads;
      if (!KeepsTheListenersLines(text) && wrongReads.size() < 5) wrongReads.push_back(text);
    }
  });
  std::vector<std::unique_ptr<Program>> programs;
  for (int i = 0; i < copies; ++i)
    programs.push_back(std::make_unique<Program>(QUIL_QUILMOR, std::vector<std::string>{"--text"}, folder, Environment()));
  // Faster and slower in turn: every key changes the rate, and each copy keeps it.
  std::string keys;
  for (int change = 0; change < kChanges; ++change) keys += change % 2 == 0 ? kCtrlUp : kCtrlDown;
  std::vector<std::thread> typists;
  for (auto& program : programs)
    typists.emplace_back([&program, &keys] {
      program->Type(keys);
      program->EndKeys();
    });
  for (std::thread& typist : typists) typist.join();
  for (auto& program : programs) {
    const int status = program->Wait();
    EXPECT_EQ(Described(status), "exit code 0") << program->Errors();
    EXPECT_EQ(program->Errors(), "") << "a copy could not keep the rate";
  }
  reading = false;
  reader.join();
  EXPECT_GT(reads, 0);
  for (const std::string& text : wrongReads) ADD_FAILURE() << "a reader saw:\n" << text;
  const std::string last = Read(speech);
  EXPECT_TRUE(KeepsTheListenersLines(last)) << last;
  // A rate one of the copies set last: each ends where it started, which is 175 or, for a copy
  // that started after others had stepped up, a step or a few above it.
  bool known = false;
  for (const char* rate : {"rate = 175\n", "rate = 193\n", "rate = 212\n", "rate = 233\n"}) known = known || last.find(rate) != std::string::npos;
  EXPECT_TRUE(known) << last;
  for (const auto& entry : fs::directory_iterator(config / "quilmor"))
    EXPECT_TRUE(entry.path() == speech || entry.path().filename() == ".lock") << "left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Copies, RateChangedAtOnce, testing::Values(2, 4),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Copies"; });

// --- two QUILSETs saving at once ----------------------------------------------------------------

// Answers: title, voice 2 (screen only), print size, screen 2 (colour); each writes its own.
std::string QuilsetKeys(char printSize) { return std::string("\r2") + printSize + "2"; }
std::string SettingsFor(char printSize) {
  return printSize == '1' ? " 1             1 \r\n 0             0 \r\n" : " 3             6 \r\n 0             0 \r\n";
}

TEST_F(ProgramsAtOnce, TwoQuilsetsSavingAtOnceBothSucceed) {
  Watchdog watchdog(std::chrono::minutes(5));
  constexpr int kRounds = 100;
  for (int round = 0; round < kRounds; ++round) {
    Program first(QUIL_QUILSET, {"--text"}, folder, Environment());
    Program second(QUIL_QUILSET, {"--text"}, folder, Environment());
    // Both reach their last page; their last answers go at once. Each hands over to the
    // QUILMOR beside it, which ends where its keys end.
    first.Type(QuilsetKeys('1').substr(0, 3));
    second.Type(QuilsetKeys('3').substr(0, 3));
    first.Type("2");
    second.Type("2");
    for (Program* program : {&first, &second}) {
      program->EndKeys();
      const int status = program->Wait();
      ASSERT_EQ(Described(status), "exit code 0") << "round " << round << ": " << program->Errors();
      ASSERT_EQ(program->Errors().find("QUILMOR.DAT"), std::string::npos) << "round " << round << ": " << program->Errors();
    }
    const std::string settings = Read(folder / "QUILMOR.DAT");
    ASSERT_TRUE(settings == SettingsFor('1') || settings == SettingsFor('3')) << "round " << round << ": " << settings;
  }
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with("QUILMOR.$$$")) << "left behind: " << entry.path();
}

// --- a full disk ---------------------------------------------------------------------------------

// Standard output that refuses the pages ends the program with exit code 1 and one line
// saying why, for each program.
TEST_F(ProgramsAtOnce, StandardOutputOnAFullDeviceIsAnErrorOfOneLine) {
  Watchdog watchdog(std::chrono::minutes(2));
  WriteFile(folder / "QUILMOR.DAT", kMediumPrintScreenOnly);
  for (const char* path : {QUIL_QUILMOR, QUIL_QUILSET}) {
    Program program(path, {"--text"}, folder, Environment(), "/dev/full");
    program.Type("\r");
    const int status = program.Wait();
    const std::string errors = program.Errors();
    EXPECT_EQ(Described(status), "exit code 1") << path << ": " << errors;
    const std::string name = fs::path(path).filename().string();
    EXPECT_EQ(errors, name + ": the pages cannot be written to standard output: No space left on device\n") << path;
  }
  EXPECT_EQ(Read(folder / "QUILMOR.DAT"), kMediumPrintScreenOnly);
}

// --- signals from the start -------------------------------------------------------------------

struct SignalCase {
  int signal;
  int delayMs;  // after the program's own first code has run
};

class EndingSignal : public ProgramsAtOnce, public testing::WithParamInterface<SignalCase> {};

void SleepMs(int ms) {
  timespec pause{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

// The signal bits of a "SigBlk:" or "SigCgt:" line of /proc/PID/status.
unsigned long long SignalBits(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stoull(line.substr(field.size()), nullptr, 16);
  return 0;
}
bool Holds(unsigned long long bits, int signal) { return bits & (1ull << (signal - 1)); }

// Waits until the program's own first code has run: the signal is held blocked or handled.
// Before that only the system's loader runs in the process (the libraries are mapped), where
// nothing of the program can act.
void AwaitTheProgramsFirstCode(const Program& program, int signal) {
  while (!Holds(SignalBits(program.pid(), "SigBlk:"), signal) && !Holds(SignalBits(program.pid(), "SigCgt:"), signal))
    sched_yield();
}

// Waits until the process runs the program named `name` (QUILSET has handed over).
void AwaitProgram(const Program& program, const std::string& name) {
  for (;;) {
    std::string comm = Read("/proc/" + std::to_string(program.pid()) + "/comm");
    if (comm == name + "\n") return;
    sched_yield();
  }
}

// Each program, signalled at each delay from its first code on, ends with exit code 0, and the
// settings file QUILSET may be writing is whole; repeated, so that the signal falls at many
// points of the start.
TEST_P(EndingSignal, EndsEachProgramWithExitCodeZeroFromItsFirstCode) {
  Watchdog watchdog(std::chrono::minutes(3));
  constexpr int kTries = 10;
  const SignalCase& c = GetParam();
  WriteFile(folder / "QUILMOR.DAT", kMediumPrintScreenOnly);
  for (const char* path : {QUIL_QUILMOR, QUIL_QUILSET}) {
    for (int attempt = 0; attempt < kTries; ++attempt) {
      Program program(path, {"--text"}, folder, Environment());
      if (std::string_view(path) == QUIL_QUILSET) program.Type(QuilsetKeys('1'));  // saves at once
      AwaitTheProgramsFirstCode(program, c.signal);
      SleepMs(c.delayMs);
      kill(program.pid(), c.signal);
      const int status = program.Wait();
      ASSERT_EQ(Described(status), "exit code 0") << path << ", signal " << c.signal << " after " << c.delayMs
                                                  << " ms: " << program.Errors();
      const std::string settings = Read(folder / "QUILMOR.DAT");
      ASSERT_TRUE(settings == kMediumPrintScreenOnly || settings == SettingsFor('1')) << settings;
    }
  }
}

// QUILMOR started by QUILSET's hand-over is covered from the exec itself: QUILSET holds the
// signals for it, so even the loader's time is safe.
TEST_P(EndingSignal, EndsQuilmorStartedByTheHandOverWithExitCodeZeroFromTheExec) {
  Watchdog watchdog(std::chrono::minutes(3));
  constexpr int kTries = 10;
  const SignalCase& c = GetParam();
  for (int attempt = 0; attempt < kTries; ++attempt) {
    Program program(QUIL_QUILSET, {"--text"}, folder, Environment());
    program.Type(QuilsetKeys('1'));
    AwaitProgram(program, "quilmor");
    SleepMs(c.delayMs);
    kill(program.pid(), c.signal);
    const int status = program.Wait();
    ASSERT_EQ(Described(status), "exit code 0") << "signal " << c.signal << " after " << c.delayMs
                                                << " ms: " << program.Errors();
    ASSERT_EQ(Read(folder / "QUILMOR.DAT"), SettingsFor('1'));
  }
}

std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases;
  for (int signal : {SIGTERM, SIGHUP, SIGINT})
    for (int delay : {0, 1, 2, 5, 10}) cases.push_back({signal, delay});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(AtEachDelay, EndingSignal, testing::ValuesIn(SignalCases()),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return std::string(sigabbrev_np(info.param.signal)) + "After" +
                                  std::to_string(info.param.delayMs) + "ms";
                         });

}  // namespace
