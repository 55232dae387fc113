#include "analyses/binomial_exact.h"

#include <boost/math/distributions/binomial.hpp>
#include <cmath>
#include <vector>

#include "analyses/quiet_math.h"

namespace {

using Binomial = boost::math::binomial_distribution<double, QuietMath>;

constexpr double kChance = 0.5;
constexpr double kRelativeAllowance = 1 + 1e-7;

// P(X >= k).
double AtLeast(const Binomial& binomial, double k) {
  if (k <= 0) return 1;
  return cdf(complement(binomial, k - 1));
}
// P(X <= k).
double AtMost(const Binomial& binomial, double k) {
  if (k < 0) return 0;
  return cdf(binomial, k);
}

// The first k from `from` to `to` whose chance is `rising` past `limit`: the chances rise on
// that stretch when `rising`, else fall; found by halving.
double FirstBeyond(const Binomial& binomial, double from, double to, double limit, bool rising) {
  double low = from, high = to + 1;  // the answer lies in [low, high]; high is "none"
  while (low < high) {
    const double mid = std::floor((low + high) / 2);
    const bool beyond = rising ? pdf(binomial, mid) > limit : pdf(binomial, mid) <= limit;
    if (beyond) high = mid;
    else low = mid + 1;
  }
  return low;
}

std::vector<std::uint64_t> Coefficients(int trials) {
  std::vector<std::uint64_t> row{1};
  for (int n = 1; n <= trials; ++n) {
    std::vector<std::uint64_t> next(static_cast<std::size_t>(n) + 1, 1);
    for (int k = 1; k < n; ++k) next[static_cast<std::size_t>(k)] = row[static_cast<std::size_t>(k) - 1] + row[static_cast<std::size_t>(k)];
    row = std::move(next);
  }
  return row;
}

}  // namespace

bool ExactTestApplies(double trials, double successes) {
  const auto whole = [](double x) { return std::isfinite(x) && x == std::floor(x); };
  return whole(trials) && whole(successes) && trials >= 1 && trials <= kMostExactTrials && successes >= 0 &&
         successes <= trials;
}

double UpperTail(double trials, double successes) { return AtLeast(Binomial(trials, kChance), successes); }

double TwoSidedP(double trials, double successes) {
  const Binomial binomial(trials, kChance);
  const double mean = trials * kChance;
  if (successes == mean) return 1;
  const double limit = pdf(binomial, successes) * kRelativeAllowance;
  double p;
  if (successes < mean) {
    // The outcomes above the mean no more likely: from the first whose chance falls to the limit.
    const double first = FirstBeyond(binomial, std::ceil(mean), trials, limit, false);
    p = AtMost(binomial, successes) + (first <= trials ? AtLeast(binomial, first) : 0);
  } else {
    // Those below the mean: up to the last whose chance stays within the limit.
    const double beyond = FirstBeyond(binomial, 0, std::floor(mean), limit, true);
    p = AtMost(binomial, beyond - 1) + AtLeast(binomial, successes);
  }
  return std::min(1.0, p);
}

std::uint64_t OutcomesAtLeast(int trials, int successes) {
  const std::vector<std::uint64_t> row = Coefficients(trials);
  std::uint64_t count = 0;
  for (int k = std::max(successes, 0); k <= trials; ++k) count += row[static_cast<std::size_t>(k)];
  return count;
}

std::uint64_t OutcomesNoMoreLikely(int trials, int successes) {
  const std::vector<std::uint64_t> row = Coefficients(trials);
  const std::uint64_t observed = row[static_cast<std::size_t>(successes)];
  std::uint64_t count = 0;
  for (std::uint64_t c : row) count += c <= observed ? c : 0;
  return count;
}
