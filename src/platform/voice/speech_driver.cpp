#include "platform/voice/speech_driver.h"

#include <SDL.h>
#include <dlfcn.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>
#include <string>
#include <thread>

namespace {

using std::chrono::milliseconds;

constexpr int kSynthesisChunkMs = 40;      // audio handed over by the synthesizer at a time
constexpr Uint16 kDeviceFrames = 256;      // the audio device's own buffer: what still sounds after a silence
constexpr milliseconds kIdleClose{500};    // nothing queued this long: the device is let go
constexpr milliseconds kLongestWait{250};  // a wait while sound plays looks again after this
constexpr size_t kQueueLimit = 1024;       // utterances waiting; more are passed over
constexpr int kBytesPerSample = 2;         // 16-bit mono
// Longest wait at the end for the speaking thread, which may be held inside a sound library
// by a sound server that never answers; it is then left to end with the process. A thread
// still bringing the synthesizer and the device up is waited for less: that takes some tens
// of milliseconds unless a server holds it.
constexpr milliseconds kEndWait{1000};
constexpr milliseconds kEndWaitWhileStarting{200};

// The sound library's own reports (its "ALSA lib ..." lines on standard error when there is no
// sound card) are kept off standard error: the driver says once, in its own words, that it has
// no sound device. The library is the one SDL loads later, so its handler holds there too.
void IgnoreSoundLibraryReport(const char*, int, const char*, int, const char*, ...) {}

void QuietenSoundLibrary() {
  static const bool quietened = [] {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return false;
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(library, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(IgnoreSoundLibraryReport);
    return setHandler != nullptr;  // the library stays loaded for SDL
  }();
  (void)quietened;
}

// What the driver has to tell of its sound device, kept until a backend tells it where it
// belongs (SoundDeviceNotice): the first time no device can be opened, once.
struct Notice {
  std::mutex mutex;
  std::condition_variable settled;  // no driver is bringing its device up any more
  int starting = 0;                 // drivers bringing the synthesizer and the device up
  bool found = false;               // a line was made: never another
  std::string line;                 // the line not yet taken
  bool held = false;                // never told in this process
};
Notice& TheNotice() {
  static Notice notice;
  return notice;
}

void TellNoSoundDevice() {
  Notice& notice = TheNotice();
  std::lock_guard lock(notice.mutex);
  if (notice.found) return;
  notice.found = true;
  notice.line = std::string("the built-in voice has no sound device (") + SDL_GetError() + ")";
}

// A driver's start is under way from Start until its speaking thread knows whether its
// device can be had.
void StartBegun() {
  std::lock_guard lock(TheNotice().mutex);
  ++TheNotice().starting;
}
void StartSettled() {
  {
    std::lock_guard lock(TheNotice().mutex);
    --TheNotice().starting;
  }
  TheNotice().settled.notify_all();
}

class Driver;
// The driver now synthesizing; the synthesizer's sample callback has no other way back.
Driver* synthesizing = nullptr;

int OnSamples(short* samples, int count, espeak_EVENT* events);

// The synthesizer is started once per process and kept to its end: stopping it and starting
// it again can deadlock inside the library. Its sample rate, or 0 when it cannot start.
int StartSynthesizer() {
  static const int sampleRate = [] {
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kSynthesisChunkMs, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) return 0;
    espeak_SetSynthCallback(OnSamples);
    return rate;
  }();
  return sampleRate;
}

// The driver's state and its speaking thread, which holds it too: a thread held inside a sound
// library never finds it gone.
class Driver final : public std::enable_shared_from_this<Driver> {
 public:
  explicit Driver(const SpeechPreferences& preferences) : preferences_(preferences), rate_(preferences.rate) {}

  bool Start();
  void Say(std::string text);
  void EndBlock();
  void Silence();
  void SetRate(int wordsPerMinute);
  // Ends the speaking thread, waiting for it at most kEndWait; called as the program ends.
  void Stop();

  // Hands the synthesizer's samples to the audio device; 1 stops the synthesis.
  int TakeSamples(const short* samples, int count);

 private:
  enum class State { NotStarted, Starting, Running, Failed };
  using Lock = std::unique_lock<std::mutex>;

  bool StartVoice();
  // The speaking thread: brings up the synthesizer and a first open of the device, then
  // speaks (Run); where either cannot be had the driver is off, and what was queued is
  // passed over.
  void Begin();
  // Waits for an utterance, opens the device, speaks until speech has ended, lets the device
  // go, and waits again.
  void Run(Lock& lock);
  void SpeakWhileQueued(Lock& lock);
  void Synthesize(Lock& lock, const std::string& text);
  bool OpenDevice(Lock& lock);
  void CloseDevice(Lock& lock);
  void QuietenDeviceForTheEnd();
  bool DeviceLost() const { return SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING; }
  milliseconds QueuedSound() const;
  milliseconds DeviceBuffer() const;

  const SpeechPreferences preferences_;
  int sampleRate_ = 0;  // the speaking thread's
  std::thread thread_;  // the caller's

  std::mutex mutex_;  // guards all below
  std::condition_variable wake_;
  std::condition_variable ended_;  // the speaking thread has ended
  State state_ = State::NotStarted;
  bool finished_ = false;
  std::deque<std::string> queue_;
  bool blockEnded_ = false;
  bool stopping_ = false;
  std::uint64_t silences_ = 0;  // synthesis begun before the latest silence stops
  std::uint64_t synthesisSilences_ = 0;
  int rate_;
  int spokenRate_ = 0;  // the rate the synthesizer was last given
  SDL_AudioDeviceID device_ = 0;
  Uint16 deviceFrames_ = kDeviceFrames;
};

int OnSamples(short* samples, int count, espeak_EVENT* /*events*/) {
  return synthesizing ? synthesizing->TakeSamples(samples, count) : 1;
}

void Driver::Stop() {
  if (!thread_.joinable()) return;
  Lock lock(mutex_);
  stopping_ = true;
  ++silences_;
  wake_.notify_all();
  const milliseconds bound = state_ == State::Starting ? kEndWaitWhileStarting : kEndWait;
  const bool ended = ended_.wait_for(lock, bound, [this] { return finished_; });
  lock.unlock();
  if (ended) thread_.join();
  else thread_.detach();
}

bool Driver::StartVoice() {
  sampleRate_ = StartSynthesizer();
  if (sampleRate_ <= 0) return false;
  if (espeak_SetVoiceByName(preferences_.voice.c_str()) != EE_OK && espeak_SetVoiceByName("en-us") != EE_OK &&
      espeak_SetVoiceByName("en") != EE_OK)
    return false;
  espeak_SetParameter(espeakPITCH, preferences_.pitch, 0);
  return true;
}

// Never waits: the synthesizer and the device are brought up by the speaking thread, which a
// sound server that never answers may hold. Until it is known that they cannot be had, the
// driver counts as running.
bool Driver::Start() {
  Lock lock(mutex_);
  if (state_ != State::NotStarted) return state_ != State::Failed;
  state_ = State::Starting;
  StartBegun();
  thread_ = std::thread([self = shared_from_this()] {
    self->Begin();
    SDL_TLSCleanup();  // SDL keeps per-thread data (its error text) for threads it did not make
    std::lock_guard lock(self->mutex_);
    self->finished_ = true;
    self->ended_.notify_all();
  });
  return true;
}

void Driver::Begin() {
  const bool voice = StartVoice();
  Lock lock(mutex_);
  if (!voice || stopping_ || !OpenDevice(lock)) {
    state_ = State::Failed;
    queue_.clear();
    StartSettled();
    return;
  }
  state_ = State::Running;
  StartSettled();
  Run(lock);
}

void Driver::Say(std::string text) {
  {
    Lock lock(mutex_);
    if (state_ == State::Failed || queue_.size() >= kQueueLimit) return;
    queue_.push_back(std::move(text));
    blockEnded_ = false;
  }
  wake_.notify_all();
}

void Driver::EndBlock() {
  {
    Lock lock(mutex_);
    blockEnded_ = true;
  }
  wake_.notify_all();
}

// Synthesis already under way stops at its next chunk: a chunk is queued only under the lock
// and only while no silence came after its synthesis began.
void Driver::Silence() {
  {
    Lock lock(mutex_);
    ++silences_;
    queue_.clear();
    if (device_) SDL_ClearQueuedAudio(device_);
  }
  wake_.notify_all();
}

void Driver::SetRate(int wordsPerMinute) {
  Lock lock(mutex_);
  rate_ = std::clamp(wordsPerMinute, kSlowestRate, kFastestRate);
}

int Driver::TakeSamples(const short* samples, int count) {
  Lock lock(mutex_);
  if (stopping_ || silences_ != synthesisSilences_ || !device_ || DeviceLost()) return 1;
  if (!samples || count <= 0) return 0;
  return SDL_QueueAudio(device_, samples, static_cast<Uint32>(count) * kBytesPerSample) == 0 ? 0 : 1;
}

milliseconds Driver::QueuedSound() const {
  std::uint64_t bytes = SDL_GetQueuedAudioSize(device_);
  return milliseconds(bytes * 1000 / (static_cast<std::uint64_t>(sampleRate_) * kBytesPerSample));
}

// The device's own buffer, which still sounds when the queue is empty, twice over at most.
milliseconds Driver::DeviceBuffer() const {
  return milliseconds(2 * deviceFrames_ * 1000 / sampleRate_ + 1);
}

// Opens SDL's audio and the device outside the lock (that can take a while), and plays.
bool Driver::OpenDevice(Lock& lock) {
  lock.unlock();
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  QuietenSoundLibrary();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceFrames;
    // SDL converts to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device) SDL_PauseAudioDevice(device, 0);
  }
  if (!device) {
    TellNoSoundDevice();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  lock.lock();
  device_ = device;
  if (device) deviceFrames_ = obtained.samples;
  return device != 0;
}

// The driver stops only as the program ends: the device falls silent at once and is left to
// the process's end, which sooner ends SDL's audio thread than closing the device would (that
// waits for the thread, asleep a device buffer at a time).
void Driver::QuietenDeviceForTheEnd() {
  if (!device_) return;
  SDL_ClearQueuedAudio(device_);
  SDL_PauseAudioDevice(device_, 1);
}

void Driver::CloseDevice(Lock& lock) {
  SDL_AudioDeviceID device = device_;
  device_ = 0;
  if (!device) return;
  lock.unlock();
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  lock.lock();
}

void Driver::Synthesize(Lock& lock, const std::string& text) {
  if (rate_ != spokenRate_) {
    espeak_SetParameter(espeakRATE, rate_, 0);
    spokenRate_ = rate_;
  }
  synthesisSilences_ = silences_;
  lock.unlock();
  // Synthesis runs far ahead of the sound; the samples play as they are queued.
  synthesizing = this;
  espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  synthesizing = nullptr;
  lock.lock();
}

// Speaks what is queued, and what comes while it plays, until speech has ended: the block's
// end has been heard, nothing came for a moment, or the device went away.
void Driver::SpeakWhileQueued(Lock& lock) {
  for (;;) {
    if (stopping_) return;
    if (DeviceLost()) {
      queue_.clear();  // passed over: a device that went away holds nothing up
      return;
    }
    if (!queue_.empty()) {
      std::string text = std::move(queue_.front());
      queue_.pop_front();
      Synthesize(lock, text);
      continue;
    }
    auto news = [this] { return stopping_ || !queue_.empty(); };
    if (milliseconds queued = QueuedSound(); queued.count() > 0) {
      wake_.wait_for(lock, std::min(queued, kLongestWait), news);
    } else if (blockEnded_) {
      wake_.wait_for(lock, DeviceBuffer(), news);  // the last samples leave the device
      if (!news()) return;
    } else if (!wake_.wait_for(lock, kIdleClose, news)) {
      return;
    }
  }
}

void Driver::Run(Lock& lock) {
  for (;;) {
    if (stopping_) return;
    if (device_ || OpenDevice(lock)) SpeakWhileQueued(lock);
    else queue_.clear();  // no device now: the utterances are passed over
    if (stopping_) return QuietenDeviceForTheEnd();
    CloseDevice(lock);
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
  }
}

// What the program holds: the driver, stopped at its end.
class BuiltinSynthesizer final : public Synthesizer {
 public:
  explicit BuiltinSynthesizer(const SpeechPreferences& preferences)
      : driver_(std::make_shared<Driver>(preferences)) {}
  ~BuiltinSynthesizer() override { driver_->Stop(); }
  BuiltinSynthesizer(const BuiltinSynthesizer&) = delete;
  BuiltinSynthesizer& operator=(const BuiltinSynthesizer&) = delete;

  bool Start() override { return driver_->Start(); }
  void Say(std::string text) override { driver_->Say(std::move(text)); }
  void EndBlock() override { driver_->EndBlock(); }
  void Silence() override { driver_->Silence(); }
  void SetRate(int wordsPerMinute) override { driver_->SetRate(wordsPerMinute); }

 private:
  std::shared_ptr<Driver> driver_;
};

}  // namespace

std::unique_ptr<Synthesizer> MakeBuiltinSynthesizer(const SpeechPreferences& preferences) {
  return std::make_unique<BuiltinSynthesizer>(preferences);
}

void HoldSoundDeviceNotice() {
  std::lock_guard lock(TheNotice().mutex);
  TheNotice().held = true;
}

std::string SoundDeviceNotice(std::chrono::milliseconds settle) {
  Notice& notice = TheNotice();
  std::unique_lock lock(notice.mutex);
  if (notice.held) return {};
  notice.settled.wait_for(lock, settle, [&] { return notice.starting == 0; });
  return std::exchange(notice.line, {});
}
