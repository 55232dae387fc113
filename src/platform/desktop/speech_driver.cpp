#include "platform/desktop/speech_driver.h"

#include <SDL.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/pc_charset.h"
#include "platform/speech_wording.h"

namespace {

constexpr int kSynthesisChunkMs = 40;       // audio handed over by the synthesizer at a time
constexpr Uint16 kDeviceFrames = 512;       // the audio device's own buffer
constexpr Uint32 kWaitStepMs = 20;          // longest single sleep while a line plays
constexpr Uint32 kWaitMarginMs = 1000;      // beyond the line's length, the wait gives up
constexpr size_t kUtteranceLimit = 16384;   // bytes kept of one utterance
constexpr int kBytesPerSample = 2;          // 16-bit mono

class SpeechDriver;
// The driver now synthesizing; the synthesizer's sample callback has no other way back.
SpeechDriver* synthesizing = nullptr;

int OnSamples(short* samples, int count, espeak_EVENT* events);

// The synthesizer is started once per process and kept to its end: stopping it and starting
// it again can deadlock inside the library. Its sample rate, or 0 when it cannot start.
int StartSynthesizer() {
  static const int sampleRate = [] {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kSynthesisChunkMs, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return 0;
    if (espeak_SetVoiceByName("en-us") != EE_OK && espeak_SetVoiceByName("en") != EE_OK) return 0;
    espeak_SetSynthCallback(OnSamples);
    return rate;
  }();
  return sampleRate;
}

class SpeechDriver final : public CharDevice {
 public:
  explicit SpeechDriver(std::function<void()> beforeSpeaking) : beforeSpeaking_(std::move(beforeSpeaking)) {}
  ~SpeechDriver() override;
  SpeechDriver(const SpeechDriver&) = delete;
  SpeechDriver& operator=(const SpeechDriver&) = delete;

  bool Start();

  bool Open(OpenMode mode) override {
    if (mode == OpenMode::Write) utterance_.clear();  // the create begins an utterance
    if (mode == OpenMode::Read) {
      SpeakLine(utterance_);
      utterance_.clear();
    }
    return true;
  }
  int Write(const void* buffer, int count) override {
    if (!buffer || count < 0) return -1;
    size_t room = kUtteranceLimit - std::min(kUtteranceLimit, utterance_.size());
    utterance_.append(static_cast<const char*>(buffer), std::min(room, static_cast<size_t>(count)));
    return count;
  }
  void Close() override {}

  // Hands the synthesizer's samples to the audio device; 1 stops the synthesis.
  int TakeSamples(const short* samples, int count);

 private:
  bool OpenAudioDevice();
  bool AudioDeviceReady();
  void SpeakLine(const std::string& received);
  void WaitUntilHeard(Uint32 deadline);
  Uint32 Milliseconds(std::uint64_t bytes) const {
    return static_cast<Uint32>(bytes * 1000 / (static_cast<std::uint64_t>(sampleRate_) * kBytesPerSample));
  }

  std::function<void()> beforeSpeaking_;
  std::string utterance_;
  bool audioStarted_ = false;
  int sampleRate_ = 0;
  SDL_AudioDeviceID device_ = 0;
  Uint16 deviceFrames_ = kDeviceFrames;
  std::uint64_t queuedBytes_ = 0;  // of the line being spoken
};

int OnSamples(short* samples, int count, espeak_EVENT* /*events*/) {
  return synthesizing ? synthesizing->TakeSamples(samples, count) : 1;
}

SpeechDriver::~SpeechDriver() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeechDriver::Start() {
  sampleRate_ = StartSynthesizer();
  if (sampleRate_ <= 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audioStarted_ = true;
  return OpenAudioDevice();
}

bool SpeechDriver::OpenAudioDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRate_;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceFrames;
  SDL_AudioSpec obtained{};
  // SDL converts to whatever the hardware takes; the device stays paused while silent.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_) deviceFrames_ = obtained.samples;
  return device_ != 0;
}

// A device that went away is closed and opened anew; false when none can be had now.
bool SpeechDriver::AudioDeviceReady() {
  if (device_ && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  return device_ || OpenAudioDevice();
}

int SpeechDriver::TakeSamples(const short* samples, int count) {
  if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return 1;
  if (!samples || count <= 0) return 0;
  auto bytes = static_cast<Uint32>(count) * kBytesPerSample;
  if (SDL_QueueAudio(device_, samples, bytes) != 0) return 1;
  queuedBytes_ += bytes;
  return 0;
}

void SpeechDriver::SpeakLine(const std::string& received) {
  if (IsBlockEnd(received)) return;
  std::string text = PcToUtf8(SpokenWording(received));
  if (text.empty() || !AudioDeviceReady()) return;
  if (beforeSpeaking_) beforeSpeaking_();
  queuedBytes_ = 0;
  SDL_ClearQueuedAudio(device_);
  SDL_PauseAudioDevice(device_, 0);
  // Synthesis runs ahead of the sound; the samples play as they are queued.
  synthesizing = this;
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  synthesizing = nullptr;
  WaitUntilHeard(SDL_GetTicks() + Milliseconds(queuedBytes_) + kWaitMarginMs);
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
}

// Sleeps until the queue has drained and the device has played its own buffer, the device
// has gone, or the deadline has passed.
void SpeechDriver::WaitUntilHeard(Uint32 deadline) {
  for (;;) {
    if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) return;
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    if (queued == 0) break;
    Uint32 now = SDL_GetTicks();
    if (SDL_TICKS_PASSED(now, deadline)) return;
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) return;  // the window was closed: the program ends
    SDL_Delay(std::clamp<Uint32>(Milliseconds(queued), 1, kWaitStepMs));
  }
  // The last samples are still in the device's own buffer, twice over at most.
  Uint32 bufferMs = static_cast<Uint32>(2 * deviceFrames_ * 1000 / sampleRate_) + 1;
  SDL_Delay(bufferMs);
}

}  // namespace

std::unique_ptr<CharDevice> StartSpeechDriver(std::function<void()> beforeSpeaking) {
  auto driver = std::make_unique<SpeechDriver>(std::move(beforeSpeaking));
  if (!driver->Start()) return nullptr;
  return driver;
}
