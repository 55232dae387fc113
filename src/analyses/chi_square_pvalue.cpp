#include "analyses/chi_square.h"
#include "trig/trig.h"

namespace {

constexpr double kPiToNineDigits = 3.14159265;
constexpr double kSeriesStop = static_cast<double>(1E-7f);
// Below this statistic F * K * S is under 1E-150, so p is 1 in double precision; 0, negative
// statistics (the upper tail of anything at or below 0 is all of it) and not-a-number give 1.
constexpr double kSmallestStatistic = 1e-300;
// Above this statistic the series sum, which grows like e^(x/2), nears the double range. From
// about 50 on the p-value is already the residue of about 5.7E-10 that the nine-digit constant
// leaves; larger statistics give the residue computed here.
constexpr double kLargestStatistic = 1400;

}  // namespace

double ChiSquarePValue(double x) {
  if (!(x >= kSmallestStatistic)) return 1;
  const double statistic = x > kLargestStatistic ? kLargestStatistic : x;
  // The power's exponent for one degree of freedom is 1; it still goes through the library.
  const double exponent = 1;
  double a;
  TrigPow(statistic, exponent, a);
  const double halfNegative = -statistic / 2;
  double b;
  TrigExp(halfNegative, b);
  const double k = a * b;
  const double radicand = 2 / (statistic * kPiToNineDigits);
  double f;
  TrigSqrt(radicand, f);
  // S = 1 + x/3 + x^2/(3*5) + ..., without the first term below the bound.
  double s = 1, term = 1, m = 1;
  for (;;) {
    m = m + 2;
    term = term * statistic / m;
    if (term < kSeriesStop) break;
    s = s + term;
  }
  double p = 1 - f * k * s;
  if (p < 0) p = p * (-1);
  return p;
}
