// The figures of a 2 by 2 table beyond its chi square: Fisher's exact p over every table with
// the same margins (65,535 of them for four counts of 32,767), and the pages of keys 3 and 4
// after a result, built from the counts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "analyses/two_by_two.h"
#include "analyses/two_by_two_pages.h"

namespace {

struct NamedTable {
  const char* name;
  TwoByTwoCells cells;
};
constexpr NamedTable kTables[] = {
    {"10_20_30_40", {10, 20, 30, 40}},
    {"all_32767", {32767, 32767, 32767, 32767}},
    {"32767_32000_31000_32767", {32767, 32000, 31000, 32767}},
    {"32767_0_0_32767", {32767, 0, 0, 32767}},
};

void BM_FisherExact(benchmark::State& state, TwoByTwoCells cells) {
  for (auto _ : state) benchmark::DoNotOptimize(FisherExact(cells));
}

void BM_MoreOnTablePages(benchmark::State& state, TwoByTwoCells cells) {
  for (auto _ : state) benchmark::DoNotOptimize(MoreOnTablePages(cells));
}

void BM_ReadAsTestPages(benchmark::State& state, TwoByTwoCells cells) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadAsTestPages(cells));
}

}  // namespace

int main(int argc, char** argv) {
  // The p values themselves, for setting beside another library's (bench/fisher_scipy.sh).
  for (const NamedTable& t : kTables) {
    const ExactP p = FisherExact(t.cells);
    std::printf("fisher %s p=%.17g mid=%.17g\n", t.name, p.fisher, p.mid);
  }
  for (const NamedTable& t : kTables) {
    const std::string name = t.name;
    benchmark::RegisterBenchmark(("BM_FisherExact/" + name).c_str(), BM_FisherExact, t.cells)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_MoreOnTablePages/" + name).c_str(), BM_MoreOnTablePages, t.cells)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ReadAsTestPages/" + name).c_str(), BM_ReadAsTestPages, t.cells)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
