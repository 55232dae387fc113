#include "platform/desktop/speech_driver.h"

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

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kLoud = 1000;          // a sample beyond this is sound, not silence
constexpr size_t kFileLag = 8192 / 2;  // samples a disk device may hold in its stdio buffer

// The audio an SDL disk device has written so far: 16-bit mono samples.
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

// The speech device on a disk audio device in a fresh temporary folder. `diskDelayMs`, when
// given, is the time the disk device takes per buffer instead of the buffer's own length.
class SpeechDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "speech_driver_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    audioFile_ = folder_ / "audio.raw";
  }
  void TearDown() override {
    driver_.reset();
    unsetenv("SDL_DISKAUDIODELAY");
    fs::remove_all(folder_);
  }

  void StartDriver(const std::string& file, const char* diskDelayMs = nullptr) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (diskDelayMs) setenv("SDL_DISKAUDIODELAY", diskDelayMs, 1);
    driver_ = StartSpeechDriver([this] { ++linesSpoken_; });
    ASSERT_NE(driver_, nullptr);
    sampleRate_ = espeak_ng_GetSampleRate();  // the rate the synthesizer delivers
    ASSERT_GT(sampleRate_, 0);
  }

  // The operations of one utterance, in the order the program performs them; returns how
  // long the last open (for reading) held the caller.
  Clock::duration Speak(const std::string& text) {
    EXPECT_TRUE(driver_->Open(OpenMode::Write));
    driver_->Close();
    EXPECT_TRUE(driver_->Open(OpenMode::ReadWrite));
    EXPECT_EQ(driver_->Write(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    EXPECT_EQ(driver_->Write("\r\n", 2), 2);
    driver_->Close();
    auto start = Clock::now();
    EXPECT_TRUE(driver_->Open(OpenMode::Read));
    auto held = Clock::now() - start;
    driver_->Close();
    return held;
  }

  double Seconds(size_t samples) const { return static_cast<double>(samples) / sampleRate_; }

  int sampleRate_ = 0;
  fs::path folder_;
  fs::path audioFile_;
  std::unique_ptr<CharDevice> driver_;
  int linesSpoken_ = 0;
};

TEST_F(SpeechDriverTest, ALineIsHeardInFullBeforeTheLastOpenReturns) {
  StartDriver(audioFile_.string());
  auto held = Speak("anxiety is point.38  ");
  size_t playedAtReturn = ReadSamples(audioFile_).size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Sound sound = FindSound(ReadSamples(audioFile_));

  // Real speech of a plausible length for five words.
  double length = Seconds(sound.last - sound.first);
  EXPECT_GT(length, 0.8);
  EXPECT_LT(length, 5.0);
  EXPECT_GT(Seconds(sound.loud), 0.2);
  // The caller was held while it played, and when it was let go the sound had been played
  // out (the disk device's file lags behind by at most its stdio buffer).
  EXPECT_GE(std::chrono::duration<double>(held).count(), 0.9 * length);
  EXPECT_LE(sound.last, playedAtReturn + kFileLag);
  EXPECT_EQ(linesSpoken_, 1);
}

TEST_F(SpeechDriverTest, ALoneDotIsSilentAndReturnsAtOnce) {
  StartDriver(audioFile_.string());
  for (const char* end : {".", ".  ", " . "}) {
    auto held = Speak(end);
    EXPECT_LT(std::chrono::duration<double>(held).count(), 0.1) << end;
  }
  // Bytes written before an utterance's create are not part of it.
  driver_->Write("hello there", 11);
  Speak(".");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(FindSound(ReadSamples(audioFile_)).loud, 0u);
  EXPECT_EQ(linesSpoken_, 0);
}

TEST_F(SpeechDriverTest, EveryByteValueInALineIsSpokenWithoutHarm) {
  StartDriver(audioFile_.string(), "1");  // the disk device plays fast: the line is long
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  Speak(all);
  Speak(std::string(300, '\0'));
  Speak("point.");
  EXPECT_GT(FindSound(ReadSamples(audioFile_)).loud, 0u);
  // The driver still speaks after them.
  size_t before = FindSound(ReadSamples(audioFile_)).loud;
  Speak("yes  ");
  EXPECT_GT(FindSound(ReadSamples(audioFile_)).loud, before);
}

TEST_F(SpeechDriverTest, ALostAudioDeviceNeverHoldsTheProgram) {
  // Every write of the disk device fails, so the device goes away as soon as it plays.
  StartDriver("/dev/full");
  for (int i = 0; i < 3; ++i) {
    auto held = Speak("anxiety is point.38  ");
    EXPECT_LT(std::chrono::duration<double>(held).count(), 1.0);
  }
}

TEST_F(SpeechDriverTest, AStalledAudioDeviceHoldsTheProgramOnlyForTheLineAndAMargin) {
  // One buffer every three seconds: the line could never be played out.
  StartDriver(audioFile_.string(), "3000");
  auto held = Speak("yes  ");
  double seconds = std::chrono::duration<double>(held).count();
  EXPECT_GT(seconds, 0.3);
  EXPECT_LT(seconds, 2.5);
}

}  // namespace
