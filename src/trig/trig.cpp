#include "trig/trig.h"

#include <array>
#include <cstdint>
#include <limits>

#include "pc/double_bits.h"

namespace {

// Stored constants, each the double written (not always the double nearest the true value).
constexpr double kE = 2.7182818284590455;
constexpr double kE4 = 54.598150033144265;
constexpr double kReciprocalE = 0.3678794411714423;
constexpr double kLn10 = 2.302585092994046;
constexpr double kReciprocalTwoPi = 0.15915494309189535;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// Thresholds held in single precision and compared widened.
constexpr double kSeriesStop = static_cast<double>(1E-15f);
constexpr double kAtanNewtonStop = static_cast<double>(1E-14f);
constexpr double kAtanAsymptoticStop = static_cast<double>(1E15f);
// The cosine and sine series stop once a term's top byte is below this: the term is below 2^-47.
constexpr int kSmallTermTopByte = 61;
// e^y for y at or above this is beyond the double range for every y; the square-and-multiply
// also uses only bits 10 to 0 of the integer part.
constexpr double kExpMagnitudeLimit = 2048;
constexpr std::int16_t kInvalidArgument = 5;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// Reciprocal factorials, entry k = 1/k! (entry 0 unused), each filled on its member's first
// call under a 16-bit flag (0 not yet, -1 filled).
std::array<double, 18> expCoefficients;
std::array<double, 31> cosCoefficients;
std::array<double, 30> sinCoefficients;
std::int16_t expFilled = 0, cosFilled = 0, sinFilled = 0;

double logReduceFactor = 0, logReduceReciprocal = 0;
std::int16_t logReduceFilled = 0;

std::int16_t lastError = 0;

template <std::size_t N>
void FillReciprocalFactorials(std::array<double, N>& table, std::int16_t& filled) {
  if (filled != 0) return;
  table[1] = 1;
  for (std::size_t k = 2; k < N; ++k) table[k] = table[k - 1] / static_cast<double>(k);
  filled = -1;
}

int TopByte(double value) { return static_cast<int>(quil::BitCast<std::uint64_t>(value) >> 56); }
bool IsSmallTerm(double term) { return TopByte(term) < kSmallTermTopByte; }

// The cosine and sine series from their term of power `first` on: p gains a factor z for each
// term table[i] * p, which is added to s or subtracted in turn (`add` for the first); the sum
// stops after a term below 2^-47 or after the table's last entry.
template <std::size_t N>
double AlternatingSeries(const std::array<double, N>& table, std::size_t first, double z, double p, double s, bool add) {
  for (std::size_t i = first; i < N; i += 2) {
    p = p * z;
    const double term = table[i] * p;
    s = add ? s + term : s - term;
    add = !add;
    if (IsSmallTerm(term)) break;
  }
  return s;
}

// Truncation toward zero of a double of any size (a double of 2^52 or more is whole).
double IntegerPart(double value) {
  const double magnitude = value < 0 ? -value : value;
  if (!(magnitude < 4503599627370496.0)) return value;
  return static_cast<double>(static_cast<std::int64_t>(value));
}

// e^y for 0 <= y < 2048: e to the integer part by square-and-multiply over bits 10 to 0,
// times a fixed 17-term Taylor sum for the fraction.
double ExpOfMagnitude(double y) {
  const auto n = static_cast<std::int16_t>(y);
  const double f = y - n;
  double r = 1;
  bool bitMet = false;
  for (std::int16_t mask = 1024; mask > 0; mask = static_cast<std::int16_t>(mask / 2)) {
    if (bitMet) r = r * r;
    if (n & mask) {
      r = r * kE;
      bitMet = true;
    }
  }
  double s = 1, p = f;
  for (int k = 1; k <= 17; ++k) {
    s = expCoefficients[k] * p + s;
    p = p * f;
  }
  return r * s;
}

// The first estimate of a square root: the top word of the double (sign, exponent and top four
// fraction bits) moved halfway toward that of 1.0, the lower six bytes kept. For 0 < x only.
double HalvedExponent(double x) {
  const auto bits = quil::BitCast<std::uint64_t>(x);
  const auto c = static_cast<std::int16_t>(bits >> 48);
  const auto halved = static_cast<std::uint16_t>((c - 16368) / 2 + 16368);
  return quil::BitCast<double>((bits & 0x0000FFFFFFFFFFFFull) | (static_cast<std::uint64_t>(halved) << 48));
}

double NewtonSquareRoot(double x) {
  double g = HalvedExponent(x);
  for (int i = 0; i < 4; ++i) g = g - (g * g - x) / (g + g);
  return g;
}

// The result of a one-argument member, which the companions combine.
double Value(void (*member)(const double&, double&), double x) {
  double result;
  member(x, result);
  return result;
}

// sinh / cosh, or its reciprocal. Where both have overflowed the quotient is the sign of x.
double HyperbolicQuotient(double x, bool cotangent) {
  const double sinh = Value(TrigSinh, x), cosh = Value(TrigCosh, x);
  if (cosh == kInfinity) return x < 0 ? -1 : 1;
  return cotangent ? cosh / sinh : sinh / cosh;
}

// Each arctangent series sums four terms a pass for k = 3, 11, 19, ... up to 99 and tells
// whether it met its stopping test.
bool AtanTaylor(double a, double& s) {
  const double z = a * a;
  double p = a;
  s = a;
  for (int k = 3; k <= 99; k += 8) {
    for (int j = k; j <= k + 6; j += 2) {
      p = p * z;
      s = j % 4 == 3 ? s - p / j : s + p / j;
    }
    if (p < kSeriesStop) return true;
  }
  return false;
}

bool AtanEuler(double a, double& s) {
  const double w = a / (a * a + 1);
  const double z = a * w;
  double p = 1;
  bool converged = false;
  s = 1;
  for (int k = 3; k <= 99 && !converged; k += 8) {
    for (int j = k; j <= k + 6; j += 2) {
      p = p * (static_cast<double>(j - 1) / j) * z;
      s = s + p;
    }
    converged = p < kSeriesStop;
  }
  s = s * w;
  return converged;
}

bool AtanAsymptotic(double a, double& s) {
  const double z = a * a;
  double p = a;
  s = kHalfPi - 1 / a;
  for (int k = 3; k <= 99; k += 8) {
    for (int j = k; j <= k + 6; j += 2) {
      p = p * z;
      s = j % 4 == 3 ? s + 1 / (j * p) : s - 1 / (j * p);
    }
    if (p > kAtanAsymptoticStop) return true;
  }
  return false;
}

}  // namespace

std::int16_t TrigErrorCode() { return lastError; }
void ClearTrigError() { lastError = 0; }

void TrigExp(const double& x, double& result) {
  FillReciprocalFactorials(expCoefficients, expFilled);
  const bool negative = x < 0;
  const double y = negative ? -x : x;
  double r;
  if (!(y < kExpMagnitudeLimit)) {
    r = y != y ? y : negative ? 0 : kInfinity;
  } else {
    r = ExpOfMagnitude(y);
    if (negative) {
      if (r == kInfinity) {
        // e^y overflowed, so e^-y lies below the normal range: build it from e^(y/2), whose
        // reciprocal is still normal, and let the square round into the subnormals or to 0.
        const double half = 1 / ExpOfMagnitude(y * 0.5);
        r = half * half;
      } else {
        r = 1 / r;
      }
    }
  }
  result = r;
}

void TrigLog(const double& x, double& result) {
  if (!(x > 0) || x == kInfinity) {
    result = x == 0 ? -kInfinity : x == kInfinity ? kInfinity : kNotANumber;
    return;
  }
  if (logReduceFilled == 0) {
    logReduceFactor = kE4;
    logReduceReciprocal = 1 / kE4;
    logReduceFilled = -1;
  }
  std::int16_t k = 0;
  bool negative = false;
  double y = x;
  if (x < 0.5) {
    negative = true;
    // Below about 5.6E-309 the reciprocal overflows: divide a power of 1/e^4 instead, and
    // count its logarithm.
    double scale = 1;
    y = scale / x;
    while (y == kInfinity) {
      scale = scale * logReduceReciprocal;
      k = static_cast<std::int16_t>(k + 4);
      y = scale / x;
    }
  }
  while (y > logReduceFactor) {
    y = y * logReduceReciprocal;
    k = static_cast<std::int16_t>(k + 4);
  }
  while (y > 1) {
    y = y * kReciprocalE;
    k = static_cast<std::int16_t>(k + 1);
  }
  // ln y = 2 artanh t, summed two odd powers a pass.
  double t = (y + (-1)) / (1 + y);
  const double t2 = t * t;
  double s = 0;
  for (int j = 3; j <= 99; j += 4) {
    s = t / (j - 2) + s;
    t = t * t2;
    s = t / j + s;
    t = t * t2;
    if ((t < 0 ? -t : t) < kSeriesStop) break;
  }
  double r = static_cast<double>(k) + s + s;
  if (negative) r = -r;
  result = r;
}

void TrigPow(const double& x, const double& y, double& result) {
  const double w = y * Value(TrigLog, x);
  result = Value(TrigExp, w);
}

void TrigSqrt(const double& x, double& result) {
  const double g = x;
  if (TopByte(g) > 128) lastError = kInvalidArgument;
  double r;
  if (quil::BitCast<std::uint64_t>(g) >> 63) {
    r = g == 0 ? g : kNotANumber;  // -0 stays -0; a negative argument has no root
  } else if ((quil::BitCast<std::uint64_t>(g) >> 48) == 0) {
    r = 0;  // 0 and the subnormals below 2^-1026
  } else if (g == kInfinity) {
    r = g;
  } else if (g >= 4.49423283715578976932e307) {
    // At 2^1022 and above the Newton steps' squares would overflow. A quarter of the argument
    // takes the very same steps, each halved exactly, so twice its root is the same root.
    r = 2 * NewtonSquareRoot(g * 0.25);
  } else {
    r = NewtonSquareRoot(g);
  }
  result = r;
}

void TrigExp10(const double& x, double& result) { result = Value(TrigExp, x * kLn10); }
void TrigLog10(const double& x, double& result) { result = Value(TrigLog, x) / kLn10; }

void TrigCos(const double& x, double& result) {
  FillReciprocalFactorials(cosCoefficients, cosFilled);
  double u = x * kReciprocalTwoPi;
  if (u < 0) u = -u;
  u = u - IntegerPart(u);
  bool negate = false;
  if (u > 0.5) {
    u = u - 0.5;
    negate = true;
  }
  const double a = u * kTwoPi;
  const double z = a * a;
  const double s = AlternatingSeries(cosCoefficients, 4, z, z, 1 - z / 2, true);
  result = negate ? -s : s;
}

void TrigSin(const double& x, double& result) {
  FillReciprocalFactorials(sinCoefficients, sinFilled);
  double u = x * kReciprocalTwoPi;
  u = u - IntegerPart(u);
  bool negate = false;
  if (u < 0) {
    negate = true;
    u = -u;
  }
  if (u > 0.5) {
    u = u - 0.5;
    negate = !negate;
  }
  const double a = u * kTwoPi;
  const double z = a * a;
  const double s = AlternatingSeries(sinCoefficients, 3, z, a, a, false);
  result = negate ? -s : s;
}

void TrigTan(const double& x, double& result) { result = Value(TrigSin, x) / Value(TrigCos, x); }
void TrigCot(const double& x, double& result) { result = Value(TrigCos, x) / Value(TrigSin, x); }
void TrigSec(const double& x, double& result) { result = 1 / Value(TrigCos, x); }
void TrigCsc(const double& x, double& result) { result = 1 / Value(TrigSin, x); }

void TrigSinh(const double& x, double& result) { result = (Value(TrigExp, x) - Value(TrigExp, -x)) / 2; }
void TrigCosh(const double& x, double& result) { result = (Value(TrigExp, x) + Value(TrigExp, -x)) / 2; }
void TrigTanh(const double& x, double& result) { result = HyperbolicQuotient(x, false); }
void TrigCoth(const double& x, double& result) { result = HyperbolicQuotient(x, true); }
void TrigSech(const double& x, double& result) { result = 1 / Value(TrigCosh, x); }
void TrigCsch(const double& x, double& result) { result = 1 / Value(TrigSinh, x); }

void TrigAtan(const double& x, double& result) {
  const bool negate = x < 0;
  const double a = negate ? -x : x;
  double s;
  bool converged;
  if (a <= 0.65) {
    converged = AtanTaylor(a, s);
  } else if (a <= 1.5) {
    converged = AtanEuler(a, s);
  } else {
    converged = AtanAsymptotic(a, s);
  }
  if (!converged) {
    // Newton's method on tan s = a, whose derivative there is a^2 + 1.
    const double q = a * a + 1;
    for (int i = 0; i < 10; ++i) {
      double tangent;
      TrigTan(s, tangent);
      const double d = (tangent - a) / q;
      s = s - d;
      if ((d < 0 ? -d : d) < kAtanNewtonStop) break;
    }
  }
  result = negate ? -s : s;
}
