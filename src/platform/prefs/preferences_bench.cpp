// What the folder's lock costs a rate change: SaveSpeechRate (read, rewrite aside, sync,
// rename) with the lock held from the read to the rename against the same without it, for one
// program alone and for four saving at once (threads standing for programs: flock is taken on
// a file opened anew by each save, so threads contend as processes do). The folder is
// $QUIL_BENCH_FOLDER when set (a real disk, where the syncs cost), else the system's
// temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/speech_preferences.h"
#include "platform/test/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

class PreferencesFolder {
 public:
  PreferencesFolder() {
    const char* chosen = std::getenv("QUIL_BENCH_FOLDER");
    root_ = chosen ? fs::path(chosen) / "quil-prefs-bench" : MakeTemporaryFolder("quil-prefs-bench-");
    fs::create_directories(root_ / "quilmor");
    path_ = (root_ / "quilmor" / "speech.conf").string();
    std::ofstream(path_) << "# the listener's own\nvoice = en-gb\npitch = 40\nrate = 175\n";
  }
  ~PreferencesFolder() { fs::remove_all(root_); }
  const std::string& path() const { return path_; }

 private:
  fs::path root_;
  std::string path_;
};

PreferencesFolder& Folder() {
  static PreferencesFolder folder;
  return folder;
}

void RateChange(benchmark::State& state, PreferencesLocking locking) {
  int rate = 175;
  for (auto _ : state) {
    rate = rate == 175 ? 193 : 175;
    if (!SaveSpeechRate(Folder().path(), rate, locking).empty()) state.SkipWithError("the rate was not kept");
  }
}

void RateChangeWithTheLock(benchmark::State& state) { RateChange(state, PreferencesLocking::Held); }
void RateChangeWithoutTheLock(benchmark::State& state) { RateChange(state, PreferencesLocking::None); }

BENCHMARK(RateChangeWithTheLock)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(RateChangeWithoutTheLock)->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
