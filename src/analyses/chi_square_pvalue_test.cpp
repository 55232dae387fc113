/*
 * Checks ChiSquarePValue against worked values and the exact tail, which erfc gives for one degree
 * of freedom. The ranges cover ordinary statistics, the large ones where just a residue is left,
 * and input no table produces.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "analyses/chi_square.h"

namespace {

// The upper tail of chi square with one degree of freedom.
double ExactTail(double x) { return std::erfc(std::sqrt(x / 2)); }

// The statistics belong to the tables 10 20 / 30 40, 5 15 / 20 10, 11 12 / 13 14 and 5 5 / 5 6.
TEST(ChiSquarePValue, WorkedExamples) {
  const struct {
    double statistic, expected, tolerance;
  } cases[] = {
      {0.7936507936507936, 0.37300, 5e-6},
      {6.75, 0.0093748, 5e-8},
      {0.00051612, 0.98187, 5e-6},
      {0.0525, ExactTail(0.0525), 1e-7},
  };
  for (const auto& c : cases) EXPECT_NEAR(ChiSquarePValue(c.statistic), c.expected, c.tolerance) << c.statistic;
}

TEST(ChiSquarePValue, ZeroGivesOne) { EXPECT_EQ(ChiSquarePValue(0), 1); }

TEST(ChiSquarePValue, LargeStatisticsGiveThePositiveResidue) {
  // The nine-digit constant below pi leaves F * K * S about 5.7E-10 above 1, turned positive.
  const double inf = std::numeric_limits<double>::infinity();
  // 1399 to 1401 straddle the cap of 1400, above which the p-value of 1400 is returned, infinity
  // included.
  for (double x : {53.33, 60.0, 100.0, 1000.0, 1399.0, 1400.0, 1401.0, 1e4, 131068.0, 1e300, inf}) {
    const double p = ChiSquarePValue(x);
    EXPECT_GT(p, 5.6e-10) << x;
    EXPECT_LT(p, 5.8e-10) << x;
  }
}

TEST(ChiSquarePValue, StatisticsOutsideTheTableAreFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double x : {-0.0, -1e-300, -0.5, -100.0, -inf, nan}) EXPECT_EQ(ChiSquarePValue(x), 1) << x;
  // The first two lie below the smallest statistic and return 1 at once; 1e-300 is the first to go
  // through the series.
  for (double x : {4.9e-324, 1e-310, 1e-300, 1e-200, 1e-20}) {
    const double p = ChiSquarePValue(x);
    EXPECT_LE(p, 1) << x;
    EXPECT_NEAR(p, 1, 1e-9) << x;
  }
}

// Steps evenly in the logarithm up to 10, then by 0.02 up to 50, beyond which the residue takes
// over.
TEST(ChiSquarePValue, AgainstTheExactUpperTail) {
  double worst = 0, worstAt = 0;
  for (int i = 0; i <= 4000; ++i) {
    const double x = 1e-6 * std::pow(10.0, i * 7.0 / 4000);  // 1E-6 to 10
    const double difference = std::fabs(ChiSquarePValue(x) - ExactTail(x));
    if (difference > worst) worst = difference, worstAt = x;
  }
  for (int i = 0; i <= 2000; ++i) {
    const double x = 10 + i * 0.02;  // 10 to 50
    const double difference = std::fabs(ChiSquarePValue(x) - ExactTail(x));
    if (difference > worst) worst = difference, worstAt = x;
  }
  std::printf("largest difference from the exact tail %.3g at %.6g\n", worst, worstAt);
  EXPECT_LT(worst, 2e-7);
}

}  // namespace
