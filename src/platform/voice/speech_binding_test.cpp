#include "platform/voice/speech_binding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/test/speech_server_fixture.h"
#include "platform/core/posix_files.h"
#include "pc/speech_channel.h"
#include "platform/core/synthesizer_device.h"
#include "platform/voice/speech_driver.h"

namespace {

using namespace speech_server_test;

// VX's second rule as the program meets it: the binding behind the shared device, with a real
// Speech Dispatcher server when a test starts one and the built-in driver on SDL's disk audio
// device, whose file appears when the driver first opens its device.
class SpeechBindingTest : public SpeechServerTest {
 protected:
  void SetUp() override {
    SpeechServerTest::SetUp();
    audioFile_ = folder_ / "audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audioFile_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // plays fast
  }
  void TearDown() override {
    files_.reset();
    device_.reset();
    binding_.reset();
    unsetenv("SDL_DISKAUDIODELAY");
    SpeechServerTest::TearDown();
  }

  void Bind(SpeechEngine engine = SpeechEngine::Automatic) {
    SpeechPreferences preferences;
    preferences.engine = engine;
    binding_ = MakeSpeechBinding(preferences, MakeBuiltinSynthesizer);
    device_ = std::make_unique<SynthesizerDevice>(*binding_);
    files_ = std::make_unique<PosixFiles>(folder_.string(), device_.get());
  }
  // One utterance sent to VX as the program sends it; false when VX was an ordinary file
  // in the folder instead of the binding.
  bool Speak(const std::string& line) {
    ::Speak(*files_, line);
    return !fs::exists(folder_ / "VX");
  }
  // Loud samples the built-in driver has played so far.
  size_t LoudSamples() const {
    std::ifstream in(audioFile_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 1000; });
  }
  bool BuiltinSpoke() const { return LoudSamples() > 0; }

  fs::path audioFile_;
  std::unique_ptr<Synthesizer> binding_;
  std::unique_ptr<SynthesizerDevice> device_;
  std::unique_ptr<PosixFiles> files_;
};

TEST_F(SpeechBindingTest, WithAServerEveryLineGoesThereAndTheBuiltinDriverNeverStarts) {
  StartServer();
  Bind();
  EXPECT_TRUE(Speak(".1 bayesian inference  "));
  EXPECT_TRUE(Speak("probability of-point zero5  "));
  EXPECT_TRUE(Speak("."));  // the end of a block is silent
  EXPECT_TRUE(Speak("last  "));
  // Messages arrive in order: the end of the block, had it been sent, would come before the last.
  EXPECT_EQ(Await(3).size(), 3u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1 bayesian inference", "probability of minus point zero 5", "last"}));
  // The built-in driver opens its audio device before the line that starts it returns.
  EXPECT_FALSE(fs::exists(audioFile_)) << "the built-in driver opened an audio device";
}

TEST_F(SpeechBindingTest, WithoutAServerTheBuiltinDriverSpeaks) {
  Bind();
  EXPECT_TRUE(Speak("anxiety is point.38  "));
  EXPECT_TRUE(WaitUntil([&] { return BuiltinSpoke(); }));
  EXPECT_FALSE(fs::exists(socket_)) << "a server was started";
}

TEST_F(SpeechBindingTest, WithNeitherAServerNorAnAudioDeviceVxIsAFileUntilAServerRuns) {
  setenv("SDL_AUDIODRIVER", "none such", 1);
  Bind();
  // Passed over while the built-in driver starts, an ordinary file once it has found no device.
  EXPECT_TRUE(WaitUntil([&] { return !Speak("unheard  "); }));
  fs::remove(folder_ / "VX");
  StartServer();
  EXPECT_TRUE(Speak("heard  "));
  EXPECT_EQ(Await(1), (std::vector<Message>{{0, 0, "heard"}}));
}

TEST_F(SpeechBindingTest, AServerKilledMidSessionLeavesTheBuiltinDriverSpeakingTheNextLines) {
  StartServer();
  Bind();
  Speak("before  ");
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  StopServer("KILL");
  EXPECT_TRUE(Speak("after  "));
  EXPECT_TRUE(WaitUntil([&] { return BuiltinSpoke(); }));
  EXPECT_EQ(Texts(), std::vector<std::string>{"before"});
}

TEST_F(SpeechBindingTest, EngineBuiltinNeverReachesTheServer) {
  StartServer();
  Bind(SpeechEngine::Builtin);
  EXPECT_TRUE(Speak("anxiety is point.38  "));
  EXPECT_TRUE(WaitUntil([&] { return BuiltinSpoke(); }));
  EXPECT_TRUE(Received().empty());
}

TEST_F(SpeechBindingTest, EngineDispatcherWithoutAServerIsSilentUntilOneRuns) {
  Bind(SpeechEngine::Dispatcher);
  EXPECT_TRUE(Speak("unheard  "));
  // The built-in driver opens its audio device before the line that starts it returns.
  EXPECT_FALSE(fs::exists(audioFile_)) << "the built-in driver opened an audio device";
  StartServer();
  EXPECT_TRUE(Speak("heard  "));
  EXPECT_EQ(Await(1), (std::vector<Message>{{0, 0, "heard"}}));
  EXPECT_FALSE(fs::exists(audioFile_));
}

TEST_F(SpeechBindingTest, SilenceAndTheRateReachTheServersConnection) {
  StartServer("0.5");  // each message takes half a second
  Bind();
  for (const char* line : {"first  ", "second  ", "third  "}) Speak(line);
  ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(1); }));
  binding_->Silence();
  binding_->SetRate(kFastestRate);
  Speak("faster  ");
  Speak("last  ");
  // Messages arrive in order: the rest, had it been kept, would come before the last.
  Await(3);
  EXPECT_EQ(Received(), (std::vector<Message>{{0, 0, "first"}, {100, 0, "faster"}, {100, 0, "last"}}));
}

}  // namespace
