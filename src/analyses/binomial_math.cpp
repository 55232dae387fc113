#include <cmath>
#include <cstdint>
#include <limits>

#include "analyses/bayes.h"
#include "analyses/binomial.h"
#include "trig/trig.h"

namespace {

constexpr double chanceP = 0.5;
constexpr double coefficientLimit = static_cast<double>(1E35f);
constexpr double logTermFloor = -80;
constexpr double termSkipFloor = -86;
// The longest sum computed, well under a second of work: a sum of more steps (from tens of
// millions of trials on) has no result.
constexpr double maxSteps = 10'000'000;

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

double Log(double x) {
  double result;
  TrigLog(x, result);
  return result;
}

double Exp(double x) {
  double result;
  TrigExp(x, result);
  return result;
}

// The nearest whole number, ties to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2) == 0 ? below : below + 1;
}

// The last step of the sum: trials - successes rounded, and no further than a whole number
// of trials, past which every binomial coefficient is zero.
double LastStep(double trials, double successes) {
  double last = RoundHalfEven(trials - successes);
  if (trials >= 0 && trials == std::trunc(trials) && last > trials) last = trials;
  return last < 0 ? 0 : last;
}

}  // namespace

double ChanceProbability(double trials, double successes) {
  if (!std::isfinite(trials) || !std::isfinite(successes)) return kNotANumber;
  const double chanceQ = 1 - chanceP;
  double coefficient = 1;
  const double logQ = Log(chanceQ);
  const double logP = Log(chanceP);
  double tailSum = Exp(trials * logQ);
  const double last = LastStep(trials, successes);
  if (last > maxSteps) return kNotANumber;
  const auto stepLimit = static_cast<std::int64_t>(last);

  // Direct regime: each term is the coefficient times e^logTerm.
  std::int64_t step = 1;
  bool logarithmic = false;
  for (; step <= stepLimit; ++step) {
    const double rest = trials - static_cast<double>(step);
    const double logTerm = static_cast<double>(step) * logP + rest * logQ;
    // The coefficient tested is that of the previous step.
    if (coefficient > coefficientLimit || logTerm < logTermFloor) {
      logarithmic = true;
      break;
    }
    coefficient = ((rest + 1) / static_cast<double>(step)) * coefficient;
    tailSum = coefficient * Exp(logTerm) + tailSum;
  }

  // Logarithmic regime, from the step whose term has not been added yet.
  if (logarithmic) {
    // The ratio (rest + 1) / step falls with the step; once it is zero or below, the
    // logarithm of the coefficient, and with it the sum, has no meaning.
    if (!(coefficient > 0) || (trials - static_cast<double>(stepLimit)) + 1 <= 0) return kNotANumber;
    coefficient = Log(coefficient);
    for (; step <= stepLimit; ++step) {
      const double rest = trials - static_cast<double>(step);
      const double logTerm = static_cast<double>(step) * logP + rest * logQ;
      const double ratio = (rest + 1) / static_cast<double>(step);
      coefficient = coefficient + Log(ratio);
      if (coefficient + logTerm > termSkipFloor) {
        tailSum = tailSum + Exp(coefficient + logTerm);
      } else if (ratio < 1) {
        break;  // past the middle term every later term is smaller, so it is left out too
      }
    }
  }

  if (!std::isfinite(tailSum)) return kNotANumber;
  if (tailSum > probabilityCeiling) tailSum = probabilityCeiling;
  return tailSum;
}
