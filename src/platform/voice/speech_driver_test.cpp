#include "platform/voice/speech_driver.h"

#include <espeak-ng/espeak_ng.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/synthesizer_device.h"
#include "platform/test/temporary_folder.h"
#include "platform/test/test_watchdog.h"
#include "testing/watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLoud = 1000;  // a sample beyond this is sound, not silence
constexpr char kLine[] = "anxiety is point.38  ";
constexpr char kLongLine[] = "enter the two numbers for the top row with space between and then press return  ";

// The audio an SDL disk device has written: 16-bit mono samples.
std::vector<std::int16_t> ReadSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

struct Sound {
  size_t first = 0;  // index of the first loud sample
  size_t last = 0;   // one past the last loud sample
  size_t loud = 0;   // number of loud samples
};

Sound FindSound(const std::vector<std::int16_t>& samples) {
  Sound sound;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= kLoud) continue;
    if (sound.loud++ == 0) sound.first = i;
    sound.last = i + 1;
  }
  return sound;
}

// True while one of SDL's audio threads runs in this process (SDL names them SDLAudioP...).
bool AudioThreadRuns() {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("SDLAudio")) return true;
  }
  return false;
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The threads of this process.
size_t Threads() {
  return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// A call that could hold the caller for as long as the sound plays ends the test program past this.
constexpr auto kHangBound = std::chrono::seconds(30);

// Polls `done` every 10 ms until it holds; false when it never did within `seconds` (the
// watchdog unless told).
template <typename F>
bool WaitUntil(F&& done, double seconds = kTestWatchdog.count()) {
  for (auto start = Clock::now(); !done();) {
    if (SecondsSince(start) > seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// True while this process holds the file open: the disk audio device keeps its file open from
// the device's open to its close.
bool HoldsOpen(const fs::path& file) {
  std::error_code error;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    fs::path target = fs::read_symlink(fd.path(), error);
    if (!error && target == file) return true;
  }
  return false;
}

// The built-in driver behind VX, on a disk audio device in a fresh temporary folder.
// `diskDelayMs`, when given, is the time the disk device takes per buffer instead of the
// buffer's own length (a small one plays fast).
class SpeechDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = MakeTemporaryFolder("speech_driver_");
    audioFile_ = folder_ / "audio.raw";
  }
  void TearDown() override {
    device_.reset();
    synthesizer_.reset();
    unsetenv("SDL_DISKAUDIODELAY");
    fs::remove_all(folder_);
  }

  void MakeDriver(const std::string& file, const char* diskDelayMs = nullptr, int rate = 175) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    deviceFile_ = file;
    if (diskDelayMs) setenv("SDL_DISKAUDIODELAY", diskDelayMs, 1);
    else unsetenv("SDL_DISKAUDIODELAY");
    SpeechPreferences preferences;
    preferences.rate = rate;
    synthesizer_ = MakeBuiltinSynthesizer(preferences);
    device_ = std::make_unique<SynthesizerDevice>(*synthesizer_);
  }

  // The operations of one utterance, in the order the program performs them.
  void Speak(const std::string& text) {
    EXPECT_TRUE(device_->Ready());
    EXPECT_TRUE(device_->Open(OpenMode::Write));
    device_->Close();
    EXPECT_TRUE(device_->Open(OpenMode::ReadWrite));
    EXPECT_EQ(device_->Write(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    EXPECT_EQ(device_->Write("\r\n", 2), 2);
    device_->Close();
    EXPECT_TRUE(device_->Open(OpenMode::Read));
    device_->Close();
  }

  // Waits until the driver has let its audio device go, and SDL's audio thread with it;
  // false when it never did.
  bool WaitUntilDeviceClosed() const {
    return WaitUntil([&] { return !HoldsOpen(deviceFile_) && !AudioThreadRuns(); });
  }

  // The sound of these lines and the end of their block, spoken on a device opened afresh
  // (its file is made anew at the open).
  Sound SoundOf(std::initializer_list<const char*> lines) {
    EXPECT_TRUE(WaitUntilDeviceClosed());
    fs::remove(audioFile_);
    for (const char* line : lines) Speak(line);
    Speak(".");
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(audioFile_); }));
    EXPECT_TRUE(WaitUntilDeviceClosed());
    return FindSound(ReadSamples(audioFile_));
  }

  double Seconds(size_t samples) const { return static_cast<double>(samples) / espeak_ng_GetSampleRate(); }

  fs::path folder_;
  fs::path audioFile_;
  fs::path deviceFile_;
  std::unique_ptr<Synthesizer> synthesizer_;
  std::unique_ptr<SynthesizerDevice> device_;
};

TEST_F(SpeechDriverTest, NothingStartsBeforeTheFirstUtterance) {
  const size_t threads = Threads();
  MakeDriver(audioFile_.string());
  // No thread of its own: nothing could open the device later on its own.
  EXPECT_EQ(Threads(), threads);
  EXPECT_FALSE(fs::exists(audioFile_));  // no audio device was opened
  EXPECT_FALSE(AudioThreadRuns());
  synthesizer_->SetRate(300);
  synthesizer_->Silence();
  EXPECT_FALSE(fs::exists(audioFile_));
}

TEST_F(SpeechDriverTest, LinesAreHeardInFullBeside) {
  MakeDriver(audioFile_.string(), "1");
  Speak(".");  // the driver starts on its first utterance
  Sound sound = SoundOf({kLine, kLine});
  // Real speech of a plausible length for twice five words.
  double length = Seconds(sound.last - sound.first);
  EXPECT_GT(length, 1.6);
  EXPECT_LT(length, 10.0);
  EXPECT_GT(Seconds(sound.loud), 0.2);
}

TEST_F(SpeechDriverTest, LinesQueuedAtOnceAreAllSpokenOneAfterAnother) {
  MakeDriver(audioFile_.string(), "1");
  Sound one = SoundOf({kLine});
  Sound three = SoundOf({kLine, kLine, kLine});
  // Three times the sound, one after another: neither dropped nor mixed over each other.
  EXPECT_NEAR(static_cast<double>(three.loud), 3.0 * one.loud, 0.15 * 3 * one.loud);
  EXPECT_GT(three.last - three.first, 3 * (one.last - one.first) * 9 / 10);
}

TEST_F(SpeechDriverTest, SilenceCutsTheLineAndEverythingQueued) {
  MakeDriver(audioFile_.string());  // plays in real time
  Speak(kLongLine);
  Speak(kLongLine);
  Speak(kLongLine);
  // Cut once the first line is heard.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(audioFile_) && FindSound(ReadSamples(audioFile_)).loud > 0; }));
  const size_t playedBefore = ReadSamples(audioFile_).size();
  synthesizer_->Silence();
  ASSERT_TRUE(WaitUntilDeviceClosed());  // nothing queued for a moment: let go
  Sound sound = FindSound(ReadSamples(audioFile_));
  // The three lines would sound for about 12 seconds; the sound ends near the silence, however
  // long this test took to see the first line.
  EXPECT_GT(sound.loud, 0u);
  EXPECT_LT(Seconds(sound.last), Seconds(playedBefore) + 1.5);
  // The driver speaks again after a silence.
  EXPECT_GT(SoundOf({kLine}).loud, 0u);
}

TEST_F(SpeechDriverTest, TheDeviceIsLetGoWhenSpeechHasEnded) {
  MakeDriver(audioFile_.string(), "1");
  Speak(kLine);
  Speak(".");  // the end of the block: the device goes once the line is heard
  ASSERT_TRUE(WaitUntilDeviceClosed());
  Speak(kLine);  // no end of the block: the device opens for it, and goes when nothing comes for a moment
  ASSERT_TRUE(WaitUntil([&] { return HoldsOpen(audioFile_); }));
  ASSERT_TRUE(WaitUntilDeviceClosed());
}

TEST_F(SpeechDriverTest, TheRateSetsTheLengthOfALine) {
  MakeDriver(audioFile_.string(), "1");
  Sound normal = SoundOf({kLongLine});
  synthesizer_->SetRate(450);
  Sound fast = SoundOf({kLongLine});
  synthesizer_->SetRate(80);
  Sound slow = SoundOf({kLongLine});
  size_t normalLength = normal.last - normal.first;
  EXPECT_LT(fast.last - fast.first, normalLength * 6 / 10);
  EXPECT_GT(slow.last - slow.first, normalLength * 3 / 2);
}

TEST_F(SpeechDriverTest, ALoneDotIsSilent) {
  MakeDriver(audioFile_.string());
  Speak(".");
  for (const char* end : {".", ".  ", " . "}) Speak(end);
  // Bytes written before an utterance's create are not part of it.
  device_->Write("hello there", 11);
  Speak(".");
  ASSERT_TRUE(WaitUntilDeviceClosed());
  EXPECT_EQ(FindSound(ReadSamples(audioFile_)).loud, 0u);
}

TEST_F(SpeechDriverTest, EveryByteValueInALineIsSpokenWithoutHarm) {
  MakeDriver(audioFile_.string(), "1");  // the disk device plays fast: the line is long
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  Speak(all);
  Speak(std::string(300, '\0'));
  Speak("point.");
  Speak(".");
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(audioFile_); }));  // opened by the speaking thread
  ASSERT_TRUE(WaitUntilDeviceClosed());
  EXPECT_GT(FindSound(ReadSamples(audioFile_)).loud, 0u);
  // The driver still speaks after them.
  EXPECT_GT(SoundOf({"yes  "}).loud, 0u);
}

TEST_F(SpeechDriverTest, ALostAudioDeviceNeverHoldsTheProgram) {
  // Every write of the disk device fails, so the device goes away as soon as it plays.
  MakeDriver("/dev/full");
  Watchdog watchdog(kHangBound);
  for (int i = 0; i < 3; ++i) {
    Speak(kLine);
    EXPECT_TRUE(WaitUntilDeviceClosed()) << i;
  }
}

TEST_F(SpeechDriverTest, AStalledAudioDeviceHoldsNothing) {
  // One buffer every three seconds: the lines could not be played out in minutes, so a call
  // that waited for them to be heard would outlast the watchdog.
  MakeDriver(audioFile_.string(), "3000");
  Watchdog watchdog(kHangBound);
  Speak(".");
  Speak(kLine);
  Speak(kLine);
  Speak(".");  // the end of the block, while the lines are still to be heard
  synthesizer_->Silence();
}

// With no sound card, the sound library's own lines stay off standard error, and the driver
// prints nothing itself: it keeps one line saying it has no sound device, however often it is
// tried, for the backend to tell once.
TEST_F(SpeechDriverTest, NoSoundDeviceIsKeptAsOneNoticeAndTheLibrarysOwnLinesAreKeptOff) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  testing::internal::CaptureStderr();
  bool started = false;
  std::string notices;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::unique_ptr<Synthesizer> synthesizer = MakeBuiltinSynthesizer({});
    started = synthesizer->Start() && started;
    // Taken once the driver knows: the wait is for its start, bounded.
    notices += SoundDeviceNotice(std::chrono::seconds(20)) + "|";
    started = synthesizer->Start() || started;
  }
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("SDL_AUDIODRIVER");
  if (started) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(said, "");
  EXPECT_TRUE(notices.starts_with("the built-in voice has no sound device (")) << notices;
  EXPECT_TRUE(notices.ends_with(")||")) << notices;  // the second driver finds none, unsaid
  EXPECT_EQ(SoundDeviceNotice(), "");
}

}  // namespace
