#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analyses/bayes.h"
#include "analyses/binomial.h"
#include "testing/watchdog.h"

namespace {

// Independent reference: the sum of C(n, j) / 2^n for j = 0 to lastStep, the coefficient
// built as the product of (n - j + 1) / j in long double (for a fractional n too), capped.
long double ReferenceTail(long double n, long long lastStep) {
  long double term = std::pow(2.0L, -n), sum = term;
  for (long long j = 1; j <= lastStep; ++j) {
    term *= (n - j + 1) / j;
    sum += term;
  }
  return std::min(sum, static_cast<long double>(probabilityCeiling));
}

// The same tail from the log-gamma function, for numbers of trials beyond long double's 2^-n.
long double ReferenceTailByLogGamma(long long n, long long lastStep) {
  long double sum = 0;
  const long double logHalf = std::log(0.5L);
  for (long long j = 0; j <= lastStep; ++j) {
    sum += std::exp(std::lgamma(n + 1.0L) - std::lgamma(j + 1.0L) - std::lgamma(n - j + 1.0L) + n * logHalf);
  }
  return std::min(sum, static_cast<long double>(probabilityCeiling));
}

double RelativeDifference(double got, long double want) {
  return static_cast<double>(std::fabs(got - want) / want);
}

struct Example {
  double trials, successes;
  long double expected;
};

TEST(ChanceProbability, WorkedExamples) {
  const Example examples[] = {
      {10, 8, 0.0546875L},           {10, 10, 0.0009765625L},       {10, 5, 0.623046875L},
      {1, 1, 0.5L},                  {100, 60, 0.028443966820490L}, {115, 70, 0.012396768169822L},
      {116, 58, 0.536961118342561L}, {200, 120, 0.002842577998375L}, {10.5, 8, 0.042381522163403L},
  };
  for (const Example& e : examples) {
    const double got = ChanceProbability(e.trials, e.successes);
    EXPECT_LT(RelativeDifference(got, e.expected), 1e-12) << e.trials << " " << e.successes << ": " << got;
  }
}

TEST(ChanceProbability, StepCountRoundsHalfToEven) {
  // 10.5 - 8 = 2.5 gives two steps, 10.5 - 7 = 3.5 four, 10.5 - 9 = 1.5 two.
  const struct {
    double successes;
    long long steps;
  } cases[] = {{8, 2}, {7, 4}, {9, 2}, {10, 0}, {10.5, 0}, {6, 4}, {4, 6}};
  for (const auto& c : cases) {
    const double got = ChanceProbability(10.5, c.successes);
    EXPECT_LT(RelativeDifference(got, ReferenceTail(10.5L, c.steps)), 1e-12) << c.successes;
  }
}

TEST(ChanceProbability, FullSumsAreCapped) {
  const struct {
    double trials, successes;
  } cases[] = {{10, 0}, {0, 0}, {10, -5}, {200, 0}, {200, -50}, {5000, 0}, {5000, -1e9}};
  for (const auto& c : cases) {
    EXPECT_EQ(ChanceProbability(c.trials, c.successes), probabilityCeiling) << c.trials << " " << c.successes;
  }
}

TEST(ChanceProbability, NoResultWhereTheSumHasNoMeaning) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double trials, successes;
  } cases[] = {
      {nan, 0},       {10, nan},     {inf, 0},      {inf, inf},      {10, -inf},
      {200.5, -5},    // a fractional count whose logarithmic regime reaches a ratio below 0
      {-200, -300},   // negative trials: the coefficients alternate in sign
      {-2000, -2001}, // 2^2000 as the first term is beyond the double range
      {1e300, 0},     // 1e300 steps: far more than any sum computed
      {1e15 + 0.5, 0},
      {2e7, 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(std::isnan(ChanceProbability(c.trials, c.successes))) << c.trials << " " << c.successes;
  }
}

// A sum of as many steps as trials would not end in the run's lifetime: the watchdog stops it.
TEST(ChanceProbability, HugeCountsEnd) {
  Watchdog watchdog(std::chrono::seconds(60));
  EXPECT_TRUE(std::isnan(ChanceProbability(1e300, 0)));
  EXPECT_TRUE(std::isnan(ChanceProbability(1e300, -1e300)));
  EXPECT_TRUE(std::isnan(ChanceProbability(1e15 + 0.5, 1)));
  EXPECT_EQ(ChanceProbability(1e300, 1e300), 0);  // no step: only 2^-1e300, which is 0
  EXPECT_EQ(ChanceProbability(1e20, 1e20 - 1e4), 0);
}

TEST(ChanceProbability, AgainstTheExactTailForWholeTrials) {
  const long long trialCounts[] = {1,   2,   3,   5,   10,   20,   50,   100,  115,  116,
                                   117, 150, 200, 333, 500, 1000, 1023, 1024, 1075, 2000, 5000};
  // Terms below e^-86 are left out; they matter only to tails this small.
  const long double tinyTail = 1e-20L;
  double worst = 0;
  long long worstN = 0, worstK = 0;
  for (long long n : trialCounts) {
    const long double skipped = n * std::exp(-86.0L);
    for (int i = 0; i <= 40; ++i) {
      const long long k = n * i / 40;
      const double got = ChanceProbability(static_cast<double>(n), static_cast<double>(k));
      const long double want = ReferenceTail(n, n - k);
      EXPECT_LE(std::fabs(got - want), 1e-8L * want + skipped) << n << " " << k;
      if (want < tinyTail) continue;
      const double difference = RelativeDifference(got, want);
      if (difference > worst) worst = difference, worstN = n, worstK = k;
    }
  }
  std::printf("largest relative difference %.3g at %lld trials, %lld successes\n", worst, worstN, worstK);
  EXPECT_LT(worst, 1e-10);
}

TEST(ChanceProbability, ManyTrialsAgainstLogGamma) {
  const struct {
    long long n, k;
  } cases[] = {{100000, 50000}, {100000, 50200}, {100000, 49800}, {100000, 51000}, {20000, 10150}};
  for (const auto& c : cases) {
    const double got = ChanceProbability(static_cast<double>(c.n), static_cast<double>(c.k));
    const long double want = ReferenceTailByLogGamma(c.n, c.n - c.k);
    EXPECT_LT(RelativeDifference(got, want), 1e-6) << c.n << " " << c.k << ": " << got;
  }
}

}  // namespace
