// Speed of the built-in speech driver: how soon a line starts to sound, and how fast the
// synthesizer is against the time its speech takes.
#include <benchmark/benchmark.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/voice/speech_driver.h"
#include "platform/core/synthesizer_device.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// A 25-character page line as it reaches the device.
constexpr char kLine[] = "enter sign probability if  ";
constexpr int kLoud = 1000;

long synthesized = 0;
int CountSamples(short*, int count, espeak_EVENT*) {
  synthesized += count;
  return 0;
}

// Synthesis alone: its time over the length of the speech it makes (below 1 is faster than
// real time).
void BM_SynthesisRealTimeFactor(benchmark::State& state) {
  static const int rate = [] {
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 40, nullptr, espeakINITIALIZE_DONT_EXIT);
    espeak_SetVoiceByName("en-us");
    return r;
  }();
  if (rate <= 0) return state.SkipWithError("no synthesizer");
  espeak_SetSynthCallback(CountSamples);
  double synthesis = 0, speech = 0;
  for (auto _ : state) {
    synthesized = 0;
    auto start = Clock::now();
    espeak_Synth(kLine, sizeof kLine, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    synthesis += std::chrono::duration<double>(Clock::now() - start).count();
    speech += static_cast<double>(synthesized) / rate;
  }
  state.counters["speech_s"] = speech / static_cast<double>(state.iterations());
  state.counters["real_time_factor"] = synthesis / speech;
}
BENCHMARK(BM_SynthesisRealTimeFactor)->Unit(benchmark::kMillisecond);

// Watches the disk audio device's file for the first loud sample past `from`. The device
// writes in real time through a stdio buffer, so a sample was played when it was seen, less
// the time of the samples written after it.
struct FirstSampleWatch {
  fs::path file;
  std::uintmax_t from = 0;
  int rate = 0;
  std::atomic<bool> stop{false};
  Clock::time_point heard{};

  void Run() {
    std::uintmax_t at = from;
    while (!stop) {
      std::ifstream in(file, std::ios::binary);
      in.seekg(static_cast<std::streamoff>(at));
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      auto seen = Clock::now();
      size_t count = bytes.size() / 2;
      for (size_t i = 0; i < count; ++i) {
        std::int16_t sample;
        std::memcpy(&sample, bytes.data() + 2 * i, 2);
        if (std::abs(sample) <= kLoud) continue;
        heard = seen - std::chrono::microseconds((count - i) * 1000000 / static_cast<size_t>(rate));
        return;
      }
      at += count * 2;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// The built-in driver behind VX on a disk audio device writing into a fresh folder.
struct DiskDriver {
  fs::path folder = fs::temp_directory_path() / ("speech_driver_bench_" + std::to_string(getpid()));
  fs::path file = folder / "audio.raw";
  std::unique_ptr<Synthesizer> synthesizer;
  std::unique_ptr<SynthesizerDevice> device;

  DiskDriver() {
    fs::create_directories(folder);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    synthesizer = MakeBuiltinSynthesizer(SpeechPreferences{});
    device = std::make_unique<SynthesizerDevice>(*synthesizer);
  }
  ~DiskDriver() {
    device.reset();
    synthesizer.reset();
    fs::remove_all(folder);
  }
  // The disk device holds its file open from the device's open to its close.
  bool DeviceOpen() const {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd"))
      if (fs::read_symlink(fd.path(), error) == file) return true;
    return false;
  }
  // The six operations of one utterance, as the program performs them.
  bool Speak(const std::string& line) {
    if (!device->Ready()) return false;
    device->Open(OpenMode::Write);
    device->Close();
    device->Open(OpenMode::ReadWrite);
    device->Write(line.data(), static_cast<int>(line.size()));
    device->Write("\r\n", 2);
    device->Close();
    device->Open(OpenMode::Read);
    device->Close();
    return true;
  }
};

// From the first of the utterance's operations to its first sound on the audio device, with
// the device closed before, as it is while the program waits for a key: the device's open is
// part of it. The disk device makes its file anew at the open.
void BM_TimeToFirstSample(benchmark::State& state) {
  DiskDriver driver;
  if (!driver.Speak(".")) return state.SkipWithError("no speech driver");
  double total = 0;
  for (auto _ : state) {
    while (driver.DeviceOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    FirstSampleWatch watch{.file = driver.file, .from = 0, .rate = espeak_ng_GetSampleRate()};
    fs::remove(driver.file);
    std::thread watcher([&watch] { watch.Run(); });
    auto start = Clock::now();
    driver.Speak(kLine);
    driver.Speak(".");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the file's last flush
    watch.stop = true;
    watcher.join();
    driver.synthesizer->Silence();
    double latency = std::chrono::duration<double>(watch.heard - start).count();
    if (watch.heard == Clock::time_point{}) return state.SkipWithError("no sound");
    state.SetIterationTime(latency);
    total += latency;
  }
  state.counters["first_sample_ms"] = 1000 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TimeToFirstSample)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// A key during speech: the time Silence takes (the line and the queue dropped, synthesis
// stopped), and the audio device's own buffer, which may still sound after it.
void BM_KeyToSilence(benchmark::State& state) {
  DiskDriver driver;
  if (!driver.Speak(".")) return state.SkipWithError("no speech driver");
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) driver.Speak("enter the two numbers for the top row with space between  ");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = Clock::now();
    driver.synthesizer->Silence();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  // 256 frames (the driver's device buffer) at the synthesizer's rate, twice over at most.
  state.counters["device_buffer_ms"] = 2 * 256 * 1000.0 / espeak_ng_GetSampleRate();
}
BENCHMARK(BM_KeyToSilence)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
