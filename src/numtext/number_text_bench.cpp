/*
 * Times both directions of the number conversion over the same fixed sample of 4096 doubles. Each
 * benchmark prepares its inputs before the timing loop, and the reading benchmark makes its texts
 * with NumberText, so it measures TextNumber on texts of that form.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "numtext/number_text.h"
#include "pc/double_bits.h"

namespace {

// Doubles of every magnitude, plus the short values the dialogues show.
std::vector<double> SampleDoubles() {
  std::mt19937_64 random(1);
  std::vector<double> values;
  for (int i = 0; i < 4096; ++i) {
    double x = quil::BitCast<double>(random());
    if (!std::isfinite(x)) x = 0.38;
    // Odd indexes keep the random bit pattern. Even ones draw again for a value in thousandths,
    // from 0 to 99.999.
    values.push_back(i % 2 ? x : static_cast<double>(random() % 100000) / 1000);
  }
  return values;
}

void BM_NumberText(benchmark::State& state) {
  const std::vector<double> values = SampleDoubles();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberText(values[i++ % values.size()]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_NumberText);

void BM_TextNumber(benchmark::State& state) {
  std::vector<std::string> texts;
  for (double x : SampleDoubles()) texts.push_back(NumberText(x));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(TextNumber(texts[i++ % texts.size()]));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_TextNumber);

}  // namespace

BENCHMARK_MAIN();
