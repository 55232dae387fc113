// The exact test's figures at the largest numbers of trials the program takes, printed with
// all their digits (bench/exact_test_bench.sh sets them beside SciPy's binomtest), and the
// time each takes, with the pages of how a result was found built whole.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "analyses/bayes_dialogue.h"
#include "analyses/binomial_dialogue.h"
#include "analyses/binomial_exact.h"
#include "analyses/figures.h"

namespace {

constexpr double kTrials = 2e7;
constexpr double kSuccesses[] = {10'002'000, 10'010'000};

void PrintFigures() {
  for (double successes : kSuccesses) {
    const Interval interval = ClopperPearson(successes, kTrials);
    std::printf("quilmor %.0f of %.0f: two-sided p %.17g  interval %.17g to %.17g  shown: p %s, %s to %s\n", successes,
                kTrials, TwoSidedP(kTrials, successes), interval.lower, interval.upper,
                PValueText(TwoSidedP(kTrials, successes)).c_str(), LimitText(interval.lower).c_str(),
                LimitText(interval.upper).c_str());
  }
  std::fflush(stdout);
}

void BM_TwoSidedP(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TwoSidedP(kTrials, kSuccesses[0]));
}
BENCHMARK(BM_TwoSidedP)->Unit(benchmark::kMicrosecond);

void BM_ClopperPearson(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ClopperPearson(kSuccesses[0], kTrials));
}
BENCHMARK(BM_ClopperPearson)->Unit(benchmark::kMicrosecond);

// Every figure of the binomial pages at twenty million trials, laid on its pages.
void BM_BinomialFoundPages(benchmark::State& state) {
  const BinomialState binomial{kTrials, kSuccesses[0], 0.19};
  for (auto _ : state) benchmark::DoNotOptimize(BinomialFoundPages(binomial));
}
BENCHMARK(BM_BinomialFoundPages)->Unit(benchmark::kMicrosecond);

// The Bayesian pages of three signs: the chain replayed, the counts of people, the pages.
void BM_BayesFoundPages(benchmark::State& state) {
  BayesState bayes;
  bayes.conditionName = "anxiety";
  bayes.signCount = 3;
  bayes.initialPrior = .3;
  AcceptPrior(bayes, .3);
  for (int s = 1; s <= 3; ++s) {
    bayes.signNames[static_cast<std::size_t>(s)] = "sign";
    bayes.signIfCondition[static_cast<std::size_t>(s)] = bayes.pSignIfCondition = .77;
    bayes.signIfOther[static_cast<std::size_t>(s)] = bayes.pSignIfOther = .33;
    BayesUpdate(bayes);
  }
  for (auto _ : state) benchmark::DoNotOptimize(BayesFoundPages(bayes));
}
BENCHMARK(BM_BayesFoundPages)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  PrintFigures();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
