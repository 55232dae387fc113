#include "analyses/two_by_two.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>

#include "analyses/quiet_math.h"

namespace {

// Tables whose probability is within this relative distance of the observed one count as
// equally likely.
constexpr double kRelativeTolerance = 1e-7;
constexpr double kSmallExpected = 5;
constexpr double kTwoSided95 = 0.975;

double Z95() {
  static const double z = boost::math::quantile(boost::math::normal_distribution<double, QuietMath>(), kTwoSided95);
  return z;
}

bool IsWhole(double count) { return std::floor(count) == count; }

bool AllWhole(const TwoByTwoCells& t) { return IsWhole(t.a) && IsWhole(t.b) && IsWhole(t.c) && IsWhole(t.d); }

bool AnyZero(const TwoByTwoCells& t) { return t.a == 0 || t.b == 0 || t.c == 0 || t.d == 0; }

// Pearson's statistic N (|ad - bc| - shift)^2 / (row totals x column totals).
double Statistic(const TwoByTwoCells& t, double shift) {
  const double n = t.a + t.b + t.c + t.d;
  const double excess = std::max(0.0, std::fabs(t.a * t.d - t.b * t.c) - shift);
  return n * excess * excess / ((t.a + t.b) * (t.c + t.d) * (t.a + t.c) * (t.b + t.d));
}

// exp(log ratio -/+ z se): the interval of a ratio on the log scale.
Interval LogInterval(double ratio, double se) {
  const double half = Z95() * se;
  return {std::exp(std::log(ratio) - half), std::exp(std::log(ratio) + half)};
}

// A ratio with its log interval; `finite` and `positive` tell what the counts allow.
Estimate Ratio(double ratio, double se, bool finite, bool positive) {
  Estimate e;
  if (!finite) return e;
  e.value = ratio;
  if (positive) e.interval = LogInterval(ratio, se);
  return e;
}

// x of n, with its exact (Clopper-Pearson) interval when the counts are whole.
Estimate Proportion(double x, double n, bool whole) {
  Estimate e;
  e.value = x / n;
  if (whole) e.interval = ClopperPearson(x, n);
  return e;
}

}  // namespace

double ChiSquareUpperTail(double statistic) {
  if (!(statistic > 0)) return 1;
  return boost::math::cdf(complement(boost::math::chi_squared_distribution<double, QuietMath>(1), statistic));
}

ExactP FisherExact(const TwoByTwoCells& t) {
  // The count in cell a, given the margins, is hypergeometric: `column` of the `total` items
  // are marked and `row` are drawn.
  const double row = t.a + t.b;
  const double column = t.a + t.c;
  const double total = t.a + t.b + t.c + t.d;
  const double low = std::max(0.0, row + column - total);
  const double high = std::min(row, column);
  // The probability of each possible a relative to the most likely one, from the ratio of
  // neighbouring terms: every value lies in [0, 1] and the sum is exact to rounding.
  const double mode = std::clamp(std::floor((row + 1) * (column + 1) / (total + 2)), low, high);
  const auto size = static_cast<std::size_t>(high - low + 1);
  std::vector<double> weight(size, 0);
  const auto at = [low](double x) { return static_cast<std::size_t>(x - low); };
  weight[at(mode)] = 1;
  for (double x = mode; x < high; ++x) {
    weight[at(x + 1)] = weight[at(x)] * ((column - x) * (row - x)) / ((x + 1) * (total - row - column + x + 1));
  }
  for (double x = mode; x > low; --x) {
    weight[at(x - 1)] = weight[at(x)] * (x * (total - row - column + x)) / ((column - x + 1) * (row - x + 1));
  }
  double sum = 0, below = 0, above = 0, likely = 0;
  const double observed = weight[at(t.a)];
  for (std::size_t i = 0; i < size; ++i) {
    sum += weight[i];
    if (i < at(t.a)) below += weight[i];
    if (i > at(t.a)) above += weight[i];
    if (weight[i] <= observed * (1 + kRelativeTolerance)) likely += weight[i];
  }
  const double half = observed / 2;
  const double oneSide = std::min(below + half, above + half) / sum;
  return {std::min(1.0, likely / sum), std::min(1.0, 2 * oneSide)};
}

TableFigures DescribeTable(const TwoByTwoCells& t) {
  TableFigures f;
  const double top = t.a + t.b, bottom = t.c + t.d;
  const double left = t.a + t.c, right = t.b + t.d;
  const double n = top + bottom;
  f.expected = {top * left / n, top * right / n, bottom * left / n, bottom * right / n};
  f.expectedBelowFive = std::any_of(f.expected.begin(), f.expected.end(), [](double e) { return e < kSmallExpected; });
  f.chiSquare = Statistic(t, 0);
  f.chiSquareP = ChiSquareUpperTail(f.chiSquare);
  f.yates = Statistic(t, n / 2);
  f.yatesP = ChiSquareUpperTail(f.yates);
  f.wholeCounts = AllWhole(t);
  if (f.wholeCounts) {
    const ExactP exact = FisherExact(t);
    f.fisherP = exact.fisher;
    f.midP = exact.mid;
  }
  const bool anyZero = AnyZero(t);
  f.oddsRatio = Ratio(t.a * t.d / (t.b * t.c), std::sqrt(1 / t.a + 1 / t.b + 1 / t.c + 1 / t.d), t.b * t.c > 0, !anyZero);
  const double topRisk = t.a / top, bottomRisk = t.c / bottom;
  f.relativeRisk = Ratio(topRisk / bottomRisk, std::sqrt(1 / t.a - 1 / top + 1 / t.c - 1 / bottom), t.c > 0,
                         t.a > 0 && t.c > 0);
  const double difference = topRisk - bottomRisk;
  const double half = Z95() * std::sqrt(topRisk * (1 - topRisk) / top + bottomRisk * (1 - bottomRisk) / bottom);
  f.riskDifference = {difference, Interval{difference - half, difference + half}};
  return f;
}

TestFigures ReadAsTest(const TwoByTwoCells& t) {
  TestFigures f;
  f.wholeCounts = AllWhole(t);
  const double present = t.a + t.c, absent = t.b + t.d;
  f.sensitivity = Proportion(t.a, present, f.wholeCounts);
  f.specificity = Proportion(t.d, absent, f.wholeCounts);
  f.positivePredictive = Proportion(t.a, t.a + t.b, f.wholeCounts);
  f.negativePredictive = Proportion(t.d, t.c + t.d, f.wholeCounts);
  // Each ratio divides two proportions x1/n1 and x2/n2; on the log scale
  // se^2 = 1/x1 - 1/n1 + 1/x2 - 1/n2.
  f.positiveLikelihood = Ratio((t.a / present) / (t.b / absent),
                               std::sqrt(1 / t.a - 1 / present + 1 / t.b - 1 / absent), t.b > 0, t.a > 0 && t.b > 0);
  f.negativeLikelihood = Ratio((t.c / present) / (t.d / absent),
                               std::sqrt(1 / t.c - 1 / present + 1 / t.d - 1 / absent), t.d > 0, t.c > 0 && t.d > 0);
  return f;
}
