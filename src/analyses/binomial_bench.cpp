#include <benchmark/benchmark.h>

#include "analyses/binomial.h"

namespace {

// Trials and half of them as successes: the sum runs over half the expansion.
void BM_ChanceProbability(benchmark::State& state) {
  const double trials = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ChanceProbability(trials, trials / 2));
}
BENCHMARK(BM_ChanceProbability)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// No successes: the whole expansion up to where its terms fall below the skip floor.
void BM_ChanceProbabilityFullSum(benchmark::State& state) {
  const double trials = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ChanceProbability(trials, 0));
}
BENCHMARK(BM_ChanceProbabilityFullSum)->Arg(1000)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
