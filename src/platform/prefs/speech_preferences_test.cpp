#include "platform/prefs/speech_preferences.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/preferences_file.h"
#include "platform/test/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

// A fresh temporary folder standing for the listener's configuration folder.
class PreferencesFolder : public testing::Test {
 protected:
  void SetUp() override {
    root = MakeTemporaryFolder("quil-prefs-");
    path = SpeechPreferencesPath(root.c_str(), nullptr);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }
  void Write(const std::string& text) const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Every entry of the folder other than the preferences file and the folder's lock file:
  // left-over temporary files.
  int Strays() const {
    int strays = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
      strays += entry.path() != fs::path(path) && entry.path() != fs::path(PreferencesLockPath(path));
    return strays;
  }

  std::string root;
  std::string path;
};

TEST(SpeechPreferencesPath, FollowsXdgThenHome) {
  EXPECT_EQ(SpeechPreferencesPath("/x/conf", "/home/a"), "/x/conf/quilmor/speech.conf");
  EXPECT_EQ(SpeechPreferencesPath(nullptr, "/home/a"), "/home/a/.config/quilmor/speech.conf");
  EXPECT_EQ(SpeechPreferencesPath("", "/home/a"), "/home/a/.config/quilmor/speech.conf");
  EXPECT_EQ(SpeechPreferencesPath("conf", "/home/a"), "/home/a/.config/quilmor/speech.conf");
  EXPECT_EQ(SpeechPreferencesPath(nullptr, nullptr), "");
  EXPECT_EQ(SpeechPreferencesPath(nullptr, "home"), "");
}

TEST_F(PreferencesFolder, MissingFileGivesTheDefaultsSilently) {
  PreferencesReading reading = ReadSpeechPreferences(path);
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_EQ(reading.preferences.rate, 175);
  EXPECT_EQ(reading.preferences.voice, "en-us");
  EXPECT_EQ(reading.preferences.pitch, 50);
  EXPECT_EQ(reading.preferences.engine, SpeechEngine::Automatic);
  EXPECT_EQ(reading.preferences.echo, TypedEcho::Characters);
  EXPECT_TRUE(ReadSpeechPreferences("").warnings.empty());
  EXPECT_TRUE(ReadSpeechPreferences(root + "/not-a-folder/x/speech.conf").warnings.empty());
}

TEST_F(PreferencesFolder, ReadsEveryKeyAmongCommentsAndBlankLines) {
  Write("# my speech\n\n  rate=240\r\nvoice = en-gb\n\t# quieter\npitch =  20  \nengine = dispatcher\necho = none\n");
  PreferencesReading reading = ReadSpeechPreferences(path);
  EXPECT_TRUE(reading.warnings.empty()) << reading.warnings.front();
  EXPECT_EQ(reading.preferences.rate, 240);
  EXPECT_EQ(reading.preferences.voice, "en-gb");
  EXPECT_EQ(reading.preferences.pitch, 20);
  EXPECT_EQ(reading.preferences.engine, SpeechEngine::Dispatcher);
  EXPECT_EQ(reading.preferences.echo, TypedEcho::None);
  Write("engine = builtin\nrate = 80\nrate = 450\npitch = 0\nvoice = mb/mb-en1\necho = characters\n");
  reading = ReadSpeechPreferences(path);
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_EQ(reading.preferences.engine, SpeechEngine::Builtin);
  EXPECT_EQ(reading.preferences.rate, 450);  // the last line of a key holds
  EXPECT_EQ(reading.preferences.pitch, 0);
  EXPECT_EQ(reading.preferences.voice, "mb/mb-en1");
  EXPECT_EQ(reading.preferences.echo, TypedEcho::Characters);
}

struct MalformedCase {
  const char* name;
  const char* text;     // a file that also sets pitch = 60, which must hold
  const char* ignored;  // the warning names this
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

const MalformedCase kMalformed[] = {
    {"no_equals", "rate 200\npitch = 60\n", "\"rate 200\""},
    {"no_value", "rate =\npitch = 60\n", "\"rate =\""},
    {"no_key", " = 200\npitch = 60\n", "\"= 200\""},
    {"rate_too_slow", "rate = 79\npitch = 60\n", "rate = 79"},
    {"rate_too_fast", "rate = 451\npitch = 60\n", "rate = 451"},
    {"rate_not_a_number", "rate = fast\npitch = 60\n", "rate = fast"},
    {"rate_with_unit", "rate = 200 wpm\npitch = 60\n", "rate = 200 wpm"},
    {"rate_huge", "rate = 99999999999999999999\npitch = 60\n", "rate = 99999999999999999999"},
    {"rate_negative", "rate = -5\npitch = 60\n", "rate = -5"},
    {"pitch_too_high", "pitch = 60\npitch = 100\n", "pitch = 100"},
    {"voice_with_blank", "voice = en us\npitch = 60\n", "voice = en us"},
    {"voice_with_path", "voice = ../../x;rm\npitch = 60\n", "voice = ../../x;rm"},
    {"engine_unknown", "engine = loud\npitch = 60\n", "engine = loud"},
    {"echo_unknown", "echo = words\npitch = 60\n", "echo = words"},
    {"unknown_key", "volume = 3\npitch = 60\n", "\"volume\""},
    {"key_in_capitals", "RATE = 200\npitch = 60\n", "\"RATE\""},
    {"control_bytes", "\x01\x02\npitch = 60\n", "\"??\""},
};

class MalformedFiles : public PreferencesFolder, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFiles, IgnoreTheLineKeepTheRestAndSayWhatWasIgnored) {
  Write(GetParam().text);
  PreferencesReading reading = ReadSpeechPreferences(path);
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_NE(reading.warnings[0].find(GetParam().ignored), std::string::npos) << reading.warnings[0];
  EXPECT_NE(reading.warnings[0].find(path), std::string::npos) << reading.warnings[0];
  EXPECT_EQ(reading.warnings[0].find('\n'), std::string::npos);
  EXPECT_EQ(reading.preferences.rate, 175);
  EXPECT_EQ(reading.preferences.voice, "en-us");
  EXPECT_EQ(reading.preferences.engine, SpeechEngine::Automatic);
  EXPECT_EQ(reading.preferences.pitch, 60);
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedFiles, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesFolder, UnreadableFilesGiveTheDefaultsAndOneWarning) {
  fs::create_directories(path);  // a folder where the file should be
  PreferencesReading reading = ReadSpeechPreferences(path);
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_NE(reading.warnings[0].find(path), std::string::npos);
  EXPECT_EQ(reading.preferences.rate, 175);
  fs::remove(path);

  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // nobody writes to it: reading must not wait
  reading = ReadSpeechPreferences(path);
  EXPECT_EQ(reading.warnings.size(), 1u);
  fs::remove(path);

  Write(std::string(100 * 1024, '#'));
  reading = ReadSpeechPreferences(path);
  EXPECT_EQ(reading.warnings.size(), 1u);
  EXPECT_EQ(reading.preferences.rate, 175);
}

TEST_F(PreferencesFolder, SavingCreatesTheFolderAndTheFile) {
  EXPECT_TRUE(SaveSpeechRate(path, 210).empty());
  EXPECT_EQ(Read(path), "rate = 210\n");
  EXPECT_EQ(ReadSpeechPreferences(path).preferences.rate, 210);
  EXPECT_EQ(Strays(), 0);
}

TEST_F(PreferencesFolder, SavingKeepsTheOtherLinesAndReplacesTheRate) {
  const std::string before = "# my speech\nvoice = en-gb\n\n# rate = 100 was too slow\nrate = 150\npitch = 40\nrate = 160";
  Write(before);
  fs::permissions(path, fs::perms(0640));
  EXPECT_TRUE(SaveSpeechRate(path, 193).empty());
  EXPECT_EQ(Read(path), "# my speech\nvoice = en-gb\n\n# rate = 100 was too slow\nrate = 193\npitch = 40\n");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  PreferencesReading reading = ReadSpeechPreferences(path);
  EXPECT_EQ(reading.preferences.rate, 193);
  EXPECT_EQ(reading.preferences.voice, "en-gb");

  Write("voice = en-gb");  // no rate line, no line end at the end
  EXPECT_TRUE(SaveSpeechRate(path, 88).empty());
  EXPECT_EQ(Read(path), "voice = en-gb\nrate = 88\n");
  EXPECT_EQ(Strays(), 0);
}

// A link is read but never replaced nor written through: its target (here world-writable) is
// neither copied nor changed, and one warning says the rate is not kept.
TEST_F(PreferencesFolder, ALinkIsReadButNeverReplaced) {
  const std::string target = root + "/elsewhere.conf";
  std::ofstream(target) << "voice = en-gb\nrate = 120\n";
  fs::permissions(target, fs::perms(0666));
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(target, path);
  EXPECT_EQ(ReadSpeechPreferences(path).preferences.rate, 120);
  std::vector<std::string> warnings = SaveSpeechRate(path, 300);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not kept"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find(path), std::string::npos) << warnings[0];
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(Read(target), "voice = en-gb\nrate = 120\n");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666));
  EXPECT_EQ(Strays(), 0);
}

// A new file's mode is 0644 less the umask, whatever else lies about.
TEST_F(PreferencesFolder, ANewFileHasTheUsualModeLessTheUmask) {
  for (mode_t mask : {022, 077}) {
    fs::remove(path);
    mode_t before = umask(mask);
    EXPECT_TRUE(SaveSpeechRate(path, 200).empty());
    umask(before);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644 & ~mask)) << std::oct << mask;
  }
}

// A rewrite that would pass what is read back is not made: the file stays as it was, and is
// still read whole.
TEST_F(PreferencesFolder, ARewritePastTheSizeReadBackIsNotMade) {
  // Just under the bound, so that the appended rate line carries it past.
  const std::string comment = "# " + std::string(kLargestPreferencesFile - 20, 'x') + "\n";
  const std::string before = "voice = en-gb\n" + comment;
  ASSERT_LE(before.size(), kLargestPreferencesFile);
  Write(before);
  std::vector<std::string> warnings = SaveSpeechRate(path, 300);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not kept"), std::string::npos) << warnings[0];
  EXPECT_EQ(Read(path), before);
  EXPECT_EQ(ReadSpeechPreferences(path).preferences.voice, "en-gb");
  EXPECT_EQ(Strays(), 0);
}

// Files that look like temporary files (a write cut short by a kill, another copy's write
// under way, a link planted there) are another writer's: a write uses a name of its own,
// never removes them and never writes through them.
TEST_F(PreferencesFolder, AnotherWritersTemporaryFilesAreNeitherUsedNorRemoved) {
  Write("rate = 150\n");
  const std::string target = root + "/target";
  std::ofstream(target) << "kept";
  const std::string stem = PreferencesTemporaryStem(path);
  const std::vector<std::string> others = {stem, stem + ".1", path + ".new"};
  std::ofstream(others[0]) << "rate = 1";
  fs::create_symlink(target, others[1]);
  std::ofstream(others[2]) << "rate = 2";
  for (int rate : {210, 220}) {
    EXPECT_TRUE(SaveSpeechRate(path, rate).empty());
    EXPECT_EQ(Read(path), "rate = " + std::to_string(rate) + "\n");
  }
  EXPECT_EQ(Read(others[0]), "rate = 1");
  EXPECT_TRUE(fs::is_symlink(others[1]));
  EXPECT_EQ(Read(others[2]), "rate = 2");
  EXPECT_EQ(Read(target), "kept");
  EXPECT_EQ(Strays(), 3);
}

// The folder's lock held by another program: the rate waits a bounded time for it and is then
// not kept, with a warning, and the file is left as it was.
TEST_F(PreferencesFolder, ALockHeldByAnotherProgramIsWaitedForABoundedTime) {
  Write("voice = en-gb\nrate = 150\n");
  int held[2];
  ASSERT_EQ(pipe(held), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // holds the lock in a process of its own until it is ended
    const int holder = open(PreferencesLockPath(path).c_str(), O_RDWR | O_CREAT, 0644);
    if (holder >= 0 && flock(holder, LOCK_EX) == 0) (void)!write(held[1], "h", 1);
    pause();
    _exit(0);
  }
  close(held[1]);
  char told = 0;
  ASSERT_EQ(read(held[0], &told, 1), 1);  // the child holds the lock
  close(held[0]);
  std::vector<std::string> warnings = SaveSpeechRate(path, 300);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not kept"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("lock"), std::string::npos) << warnings[0];
  EXPECT_EQ(Read(path), "voice = en-gb\nrate = 150\n");
  EXPECT_TRUE(SaveSpeechRate(path, 300).empty());  // let go, it is had at once
  EXPECT_EQ(Read(path), "voice = en-gb\nrate = 300\n");
}

TEST_F(PreferencesFolder, SavingWhereNoFileCanBeGivesAWarning) {
  EXPECT_EQ(SaveSpeechRate("", 200).size(), 1u);

  // The configuration folder is a file: no folder can be made in it.
  std::ofstream(root + "/file") << "x";
  std::string underFile = SpeechPreferencesPath((root + "/file").c_str(), nullptr);
  std::vector<std::string> warnings = SaveSpeechRate(underFile, 200);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(underFile), std::string::npos);
  EXPECT_EQ(Read(root + "/file"), "x");

  // A folder stands at the file's place: it stays, nothing is left beside it.
  fs::create_directories(path);
  EXPECT_EQ(SaveSpeechRate(path, 200).size(), 1u);
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(Strays(), 0);
  fs::remove(path);

  // A folder that cannot be written to (an administrator may write anywhere).
  if (geteuid() == 0) return;
  fs::create_directories(fs::path(path).parent_path());
  fs::permissions(fs::path(path).parent_path(), fs::perms(0500));
  EXPECT_EQ(SaveSpeechRate(path, 200).size(), 1u);
  EXPECT_FALSE(fs::exists(path));
}

TEST(NextRate, StepsAboutATenthWithinTheBounds) {
  EXPECT_EQ(NextRate(175, true), 193);
  EXPECT_EQ(NextRate(175, false), 159);
  EXPECT_EQ(NextRate(450, true), 450);
  EXPECT_EQ(NextRate(80, false), 80);
  EXPECT_EQ(NextRate(440, true), 450);
  EXPECT_EQ(NextRate(85, false), 80);
  EXPECT_EQ(NextRate(1000, false), 409);
  EXPECT_EQ(NextRate(-3, true), 88);
  // From the slowest to the fastest and back, each step between 8 % and 12 % or to a bound.
  for (bool faster : {true, false}) {
    int rate = faster ? kSlowestRate : kFastestRate;
    for (int steps = 0; steps < 30; ++steps) {
      int next = NextRate(rate, faster);
      if (next == rate) break;
      double ratio = faster ? double(next) / rate : double(rate) / next;
      bool atBound = next == kSlowestRate || next == kFastestRate;
      EXPECT_TRUE(atBound || (ratio > 1.08 && ratio < 1.12)) << rate << " to " << next;
      rate = next;
    }
    EXPECT_EQ(rate, faster ? kFastestRate : kSlowestRate);
  }
}

// Every rate a file may hold, and every rate the keys reach from it: one step and one step
// back give the rate it was, either way round, between the bounds and at them.
TEST(NextRate, AStepAndAStepBackGiveBackTheRateItWas) {
  int stepped = 0;
  for (int start = kSlowestRate; start <= kFastestRate; ++start) {
    for (int k = -20; k <= 20; ++k) {
      RateSteps at = RateSteps{start};
      for (int i = 0; i < std::abs(k); ++i) at = NextRate(at, k > 0);
      const int rate = StepRate(at);
      for (bool faster : {true, false}) {
        const RateSteps there = NextRate(at, faster);
        const bool atBound = rate == (faster ? kFastestRate : kSlowestRate);
        EXPECT_EQ(StepRate(there) == rate, atBound) << start << " after " << k << " steps";
        if (atBound) continue;
        ++stepped;
        EXPECT_EQ(StepRate(NextRate(there, !faster)), rate) << start << " after " << k << " steps";
      }
    }
  }
  EXPECT_GT(stepped, 371 * 20);
  // At a bound a step further is not taken, so the step back leaves it at once.
  RateSteps top = NextRate(NextRate(RateSteps{440}, true), true);
  EXPECT_EQ(StepRate(top), kFastestRate);
  EXPECT_EQ(StepRate(NextRate(top, false)), 440);
  RateSteps bottom = NextRate(NextRate(RateSteps{85}, false), false);
  EXPECT_EQ(StepRate(bottom), kSlowestRate);
  EXPECT_EQ(StepRate(NextRate(bottom, true)), 85);
}

TEST(NextRate, StepsFromTheDefaultAreAboutATenth) {
  RateSteps at;
  std::vector<int> up, down;
  for (int i = 0; i < 3; ++i) up.push_back(StepRate(at = NextRate(at, true)));
  for (int i = 0; i < 6; ++i) down.push_back(StepRate(at = NextRate(at, false)));
  EXPECT_EQ(up, (std::vector<int>{193, 212, 233}));
  EXPECT_EQ(down, (std::vector<int>{212, 193, 175, 159, 145, 131}));
}

}  // namespace
