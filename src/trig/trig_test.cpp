/*
 * Checks the Trig members in two ways. Results that follow from the stored constants and the order
 * of rounding are compared bit for bit through SameDouble, sometimes with the library's steps
 * written out again, so reordering an operation there can fail a test although the result is no
 * less accurate. Sweeps then measure the distance from the C library in units in the last place
 * and hold the worst to a bound. Call turns the output parameter into a return value for both
 * kinds.
 */
#include "trig/trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "pc/double_bits.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// One step above the double nearest e, so whole powers are built from it here and not from
// std::exp.
constexpr double kStoredE = 2.7182818284590455;
constexpr double kStoredE4 = 54.598150033144265;

using Unary = void (*)(const double&, double&);

double Call(Unary member, double x) {
  double result;
  member(x, result);
  return result;
}

double Exp(double x) { return Call(TrigExp, x); }
double Log(double x) { return Call(TrigLog, x); }
double Sqrt(double x) { return Call(TrigSqrt, x); }
double Pow(double x, double y) {
  double result;
  TrigPow(x, y, result);
  return result;
}

// Same value, bit for bit (so -0 differs from 0 and every NaN matches any NaN).
::testing::AssertionResult SameDouble(double actual, double expected) {
  if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
  if (quil::BitCast<std::uint64_t>(actual) == quil::BitCast<std::uint64_t>(expected)) {
    return ::testing::AssertionSuccess();
  }
  char text[120];
  std::snprintf(text, sizeof text, "got %.17g, expected %.17g", actual, expected);
  return ::testing::AssertionFailure() << text;
}

// --- The exponential -------------------------------------------------------------------

TEST(TrigExp, ZeroAndOneGiveOneAndTheStoredE) {
  EXPECT_TRUE(SameDouble(Exp(0), 1));
  EXPECT_TRUE(SameDouble(Exp(-0.0), 1));
  EXPECT_TRUE(SameDouble(Exp(1), kStoredE));
  // Whole arguments are powers of the stored e, one rounding per multiplication.
  EXPECT_TRUE(SameDouble(Exp(2), kStoredE * kStoredE));
  // 3 has the bits 11: the first sets r to e, the second squares it and multiplies by e, which is
  // the same order of roundings as this product read from the left.
  EXPECT_TRUE(SameDouble(Exp(3), kStoredE * kStoredE * kStoredE));
}

// Both signs run the same steps on the magnitude and the negative one ends with 1 / r, so the
// match is exact. Above about 709.78 r overflows and another path is taken.
TEST(TrigExp, NegativeArgumentGivesTheReciprocal) {
  for (double x : {0.25, 1.0, 2.5, 10.0, 37.125, 100.0, 700.0, 709.5}) {
    EXPECT_TRUE(SameDouble(Exp(-x), 1 / Exp(x))) << x;
  }
}

TEST(TrigExp, BeyondTheRangeGivesTheIeeeLimits) {
  struct Case {
    double x, expected;
  };
  // 2047.9 still goes through the square-and-multiply and overflows there, while 2048 is cut off
  // before it. At -746 the reciprocal of e^373 is squared and rounds to 0; -2048 gets its 0 from
  // the cut-off.
  const Case cases[] = {
      {710, kInf},   {1000, kInf},  {2047.9, kInf}, {2048, kInf},  {5000, kInf},   {1e300, kInf}, {kInf, kInf},
      {-746, 0},     {-1000, 0},    {-2048, 0},     {-1e300, 0},   {-kInf, 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameDouble(Exp(c.x), c.expected)) << c.x;
  EXPECT_TRUE(std::isnan(Exp(kNaN)));
}

TEST(TrigExp, BetweenOverflowAndUnderflowGivesSubnormals) {
  // e^-y for y from 709.8 to 745 is below the normal range but not zero.
  for (double x : {-709.0, -709.9, -715.0, -730.0, -744.0}) {
    const double got = Exp(x);
    const double want = std::exp(x);
    EXPECT_GT(got, 0) << x;
    // The quotient is checked since a small absolute tolerance would accept 0 here. At -744 the
    // result is two steps of the smallest subnormal, so one step off would already give 0.5 or
    // 1.5.
    EXPECT_NEAR(got / want, 1, 1e-2) << x;
  }
  EXPECT_LT(Exp(709.78), kInf);
}

// --- The logarithm ---------------------------------------------------------------------

TEST(TrigLog, ExactCases) {
  EXPECT_TRUE(SameDouble(Log(1), 0));
  // The stored e^4 is not reduced by the e^4 step; four 1/e steps bring it to exactly 1.
  EXPECT_TRUE(SameDouble(Log(kStoredE4), 4));
  // Below 0.5 the logarithm works on 1 / x and changes the sign; 1 / 0.25 is exactly 4, so both
  // sides take the same steps.
  EXPECT_TRUE(SameDouble(Log(0.25), -Log(4)));
  EXPECT_TRUE(SameDouble(Log(0.125), -Log(8)));
}

TEST(TrigLog, HalfTakesTheDirectPath) {
  // 0.5 is not turned into 2: its series runs on t = (0.5 - 1) / (1 + 0.5) = -1/3.
  double t = -1.0 / 3, s = 0;
  const double t2 = t * t;
  for (int j = 3; j <= 99; j += 4) {
    s = t / (j - 2) + s;
    t = t * t2;
    s = t / j + s;
    t = t * t2;
    if (std::fabs(t) < static_cast<double>(1E-15f)) break;
  }
  EXPECT_TRUE(SameDouble(Log(0.5), 0 + s + s));
}

TEST(TrigLog, OutsideTheDomainEndsWithTheIeeeResult) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {{0, -kInf}, {-0.0, -kInf}, {kInf, kInf}, {-1, kNaN}, {-1e-300, kNaN}, {-kInf, kNaN}, {kNaN, kNaN}};
  for (const Case& c : cases) EXPECT_TRUE(SameDouble(Log(c.x), c.expected)) << c.x;
}

TEST(TrigLog, ExtremesOfTheDoubleRange) {
  // 1 / 5e-309 overflows and 1 / 6e-309 does not, so these two stand on either side of the point
  // where the library scales by 1/e^4; the smallest subnormal needs nine such scalings.
  const double extremes[] = {std::numeric_limits<double>::denorm_min(), 1e-310, 5e-309, 6e-309,
                             std::numeric_limits<double>::min(), std::numeric_limits<double>::max()};
  for (double x : extremes) EXPECT_NEAR(Log(x), std::log(x), 1e-12) << x;
}

// --- The power -------------------------------------------------------------------------

TEST(TrigPow, PowerZeroIsExactlyOne) {
  // 0 times a finite logarithm is 0 or, for x below 1, -0, and the exponential of either is
  // exactly 1.
  for (double x : {1e-300, 1e-5, 0.3, 0.5, 1.0, 2.0, 3.7, 1234.5, 1e300}) EXPECT_TRUE(SameDouble(Pow(x, 0), 1)) << x;
}

TEST(TrigPow, IsTheExponentialOfTheScaledLogarithm) {
  // No shortcut for whole exponents: x^1 goes through the logarithm and may differ from x.
  for (double x : {0.7936507936507936, 6.75, 53.33, 0.0525}) {
    EXPECT_TRUE(SameDouble(Pow(x, 1), Exp(Log(x)))) << x;
    EXPECT_NEAR(Pow(x, 1), x, x * 1e-14) << x;
  }
  EXPECT_TRUE(SameDouble(Pow(2, 10), Exp(10 * Log(2))));
}

// --- The square root -------------------------------------------------------------------

TEST(TrigSqrt, ExactCases) {
  EXPECT_TRUE(SameDouble(Sqrt(0), 0));
  EXPECT_TRUE(SameDouble(Sqrt(1), 1));
  // The top word of 4 is 16400, and halfway from there to the 16368 of 1.0 is 16384, the top word
  // of 2: the first estimate is already the root and each Newton correction is 0.
  EXPECT_TRUE(SameDouble(Sqrt(4), 2));
  EXPECT_TRUE(SameDouble(Sqrt(16), 4));
  EXPECT_TRUE(SameDouble(Sqrt(1e-310), 0));  // a subnormal below 2^-1026 has the top word 0
}

TEST(TrigSqrt, TwoStartsFromOneAndAHalf) {
  // The top word 16384 of 2 moves to 16376, that of 1.5; the four steps below repeat the library's
  // own.
  double g = 1.5;
  for (int i = 0; i < 4; ++i) g = g - (g * g - 2) / (g + g);
  EXPECT_TRUE(SameDouble(Sqrt(2), g));
  EXPECT_TRUE(SameDouble(Sqrt(2), std::sqrt(2.0)));
}

TEST(TrigSqrt, ErrorFiveIsRecordedForANegativeArgument) {
  // The code is one variable for the whole process, so an earlier call may have left it set.
  ClearTrigError();
  EXPECT_EQ(TrigErrorCode(), 0);
  EXPECT_TRUE(SameDouble(Sqrt(4), 2));
  EXPECT_EQ(TrigErrorCode(), 0);
  EXPECT_TRUE(std::isnan(Sqrt(-1)));
  EXPECT_EQ(TrigErrorCode(), 5);
  EXPECT_TRUE(SameDouble(Sqrt(9), 3));
  EXPECT_EQ(TrigErrorCode(), 5) << "the code stays until cleared";
  ClearTrigError();
  EXPECT_EQ(TrigErrorCode(), 0);
}

TEST(TrigSqrt, NegativesThatPassTheSignTest) {
  // Negative zero and negatives below 2^-1007 in magnitude have a top byte of exactly 128.
  ClearTrigError();
  EXPECT_TRUE(SameDouble(Sqrt(-0.0), -0.0));
  // The sign bit alone decides the NaN, while the code needs a top byte above 128, so this call
  // returns NaN without raising it.
  EXPECT_TRUE(std::isnan(Sqrt(-1e-305)));
  EXPECT_EQ(TrigErrorCode(), 0);
  EXPECT_TRUE(std::isnan(Sqrt(-1e-300)));
  EXPECT_EQ(TrigErrorCode(), 5);
  ClearTrigError();
}

TEST(TrigSqrt, ExtremesOfTheDoubleRange) {
  EXPECT_TRUE(SameDouble(Sqrt(kInf), kInf));
  EXPECT_TRUE(std::isnan(Sqrt(kNaN)));
  // The first value is 2^1022, where the library starts to work on a quarter of the argument; the
  // last lies just above the smallest normal double.
  for (double x : {4.49423283715578976932e307, 1e308, std::numeric_limits<double>::max(), 2.3e-308}) {
    EXPECT_NEAR(Sqrt(x) / std::sqrt(x), 1, 1e-15) << x;
  }
  // At 2^1022 and above the root is that of the same steps on a quarter of the argument.
  EXPECT_TRUE(SameDouble(Sqrt(1e308), 2 * Sqrt(0.25e308)));
}

// --- The other members -----------------------------------------------------------------

TEST(TrigOthers, ZeroArguments) {
  struct Case {
    const char* name;
    Unary member;
    double expected;
  };
  const Case cases[] = {{"cos", TrigCos, 1},  {"sin", TrigSin, 0},   {"tan", TrigTan, 0},   {"sec", TrigSec, 1},
                        {"sinh", TrigSinh, 0}, {"cosh", TrigCosh, 1}, {"tanh", TrigTanh, 0}, {"sech", TrigSech, 1},
                        {"atan", TrigAtan, 0}, {"exp10", TrigExp10, 1}};
  for (const Case& c : cases) EXPECT_TRUE(SameDouble(Call(c.member, 0), c.expected)) << c.name;
  EXPECT_TRUE(SameDouble(Call(TrigLog10, 1), 0));
}

TEST(TrigOthers, NotFiniteArgumentsEndWithoutAHang) {
  struct Case {
    const char* name;
    Unary member;
    double x, expected;
  };
  const double halfPi = 1.5707963267948966;
  // An infinite angle becomes NaN when its whole turns are subtracted from it. 1e300 keeps no
  // fraction of a turn, so its sine is that of 0. At 1000 sinh and cosh are both infinite, and
  // tanh takes the sign of x instead of their quotient.
  const Case cases[] = {
      {"sin", TrigSin, kInf, kNaN},       {"cos", TrigCos, -kInf, kNaN},     {"tan", TrigTan, kNaN, kNaN},
      {"cot", TrigCot, kInf, kNaN},       {"sec", TrigSec, kInf, kNaN},      {"csc", TrigCsc, kNaN, kNaN},
      {"sinh", TrigSinh, kInf, kInf},     {"sinh", TrigSinh, -kInf, -kInf},  {"cosh", TrigCosh, -kInf, kInf},
      {"tanh", TrigTanh, 1000, 1},        {"tanh", TrigTanh, -kInf, -1},     {"coth", TrigCoth, 800, 1},
      {"coth", TrigCoth, -kInf, -1},      {"sech", TrigSech, 1000, 0},       {"csch", TrigCsch, -1000, -0.0},
      {"atan", TrigAtan, kInf, halfPi},   {"atan", TrigAtan, -kInf, -halfPi}, {"atan", TrigAtan, kNaN, kNaN},
      {"exp10", TrigExp10, 400, kInf},    {"exp10", TrigExp10, -400, 0},     {"log10", TrigLog10, kInf, kInf},
      {"log10", TrigLog10, 0, -kInf},     {"tanh", TrigTanh, kNaN, kNaN},    {"sin", TrigSin, 1e300, 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(SameDouble(Call(c.member, c.x), c.expected)) << c.name << " " << c.x;
}

TEST(TrigOthers, OutputMayBeTheArgument) {
  const Unary members[] = {TrigExp,  TrigLog,  TrigSqrt, TrigExp10, TrigLog10, TrigSin, TrigCos,
                           TrigTan,  TrigCot,  TrigSec,  TrigCsc,   TrigSinh,  TrigCosh, TrigTanh,
                           TrigCoth, TrigSech, TrigCsch, TrigAtan};
  for (Unary member : members) {
    double value = 0.8125;
    const double separate = Call(member, value);
    member(value, value);
    EXPECT_TRUE(SameDouble(value, separate));
  }
  double x = 2.5, y = 1.5;
  const double separate = Pow(x, y);
  TrigPow(x, y, x);
  EXPECT_TRUE(SameDouble(x, separate));
  x = 2.5;
  TrigPow(x, y, y);
  EXPECT_TRUE(SameDouble(y, separate));
}

// --- Against the C library -------------------------------------------------------------

// Distance in units in the last place of the reference value.
double UlpError(double got, double want) {
  // Equal infinities count as no error here; past this line an infinity or NaN on either side
  // counts as infinite error and so exceeds any finite bound.
  if (got == want) return 0;
  if (!std::isfinite(got) || !std::isfinite(want)) return kInf;
  const double magnitude = std::fabs(want);
  // The step up from the magnitude: at 1 it is 2^-52, so a result of 1 + 2^-51 is 2 units off.
  const double ulp = std::nextafter(magnitude, kInf) - magnitude;
  return std::fabs(got - want) / ulp;
}

std::vector<double> Evenly(double from, double to, int count) {
  std::vector<double> values;
  // Both ends are included, and count must be at least 2 since count - 1 divides: 0 to 1 with
  // count 5 gives steps of 0.25.
  for (int i = 0; i < count; ++i) values.push_back(from + (to - from) * i / (count - 1));
  return values;
}

std::vector<double> Geometric(double from, double to, int count) {
  std::vector<double> values;
  const double ratio = std::pow(to / from, 1.0 / (count - 1));
  for (int i = 0; i < count; ++i) values.push_back(from * std::pow(ratio, i));
  return values;
}

struct UnaryComparison {
  const char* name;
  Unary member;
  double (*reference)(double);
  std::vector<double> arguments;
  double ulpBound;
};

double Sec(double x) { return 1 / std::cos(x); }
double Csc(double x) { return 1 / std::sin(x); }
double Cot(double x) { return std::cos(x) / std::sin(x); }
double Coth(double x) { return std::cosh(x) / std::sinh(x); }
double Sech(double x) { return 1 / std::cosh(x); }
double Csch(double x) { return 1 / std::sinh(x); }
double Exp10(double x) { return std::pow(10.0, x); }
double Log10(double x) { return std::log10(x); }

std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Angles kept away from the zeros and poles, where an error of one unit in the argument's
// last place is already many units in the result's.
std::vector<double> Angles() {
  std::vector<double> values;
  for (double x : Evenly(-20, 20, 4001)) {
    // Counted in quarter turns, the zeros and poles of all six circular functions lie at whole
    // numbers, so one filter serves them all. 1.5 is 0.955 quarter turns, 0.045 from 1, and is
    // dropped; 1.49 is 0.949 and is kept.
    const double turns = x / 1.5707963267948966;
    if (std::fabs(turns - std::nearbyint(turns)) > 0.05) values.push_back(x);
  }
  return values;
}

std::vector<UnaryComparison> Comparisons() {
  const std::vector<double> wide = Join(Geometric(1e-300, 1e300, 2001), Evenly(0.5, 2, 1001));
  // The exponential's bound is wide because the stored e is slightly off and a power of up to 709
  // multiplies that relative error; the members built on it inherit this. The logarithm leaves out
  // 0.4 to 2.5: at 1.001 it adds 1 and about -0.999, and the cancelling digits would swell the
  // relative error. The sinh sweeps skip the arguments near 0 for a like reason, as e^x and e^-x
  // nearly cancel there.
  return {
      {"exp", TrigExp, [](double x) { return std::exp(x); }, Join(Evenly(-709, 709, 2837), Evenly(-1, 1, 801)), 1500},
      {"log", TrigLog, [](double x) { return std::log(x); }, Join(Geometric(1e-300, 0.4, 1001), Geometric(2.5, 1e300, 1001)), 4},
      {"sqrt", TrigSqrt, [](double x) { return std::sqrt(x); }, Join(wide, Geometric(2.3e-308, 1.7e308, 1001)), 1},
      {"exp10", TrigExp10, Exp10, Evenly(-300, 300, 1201), 3000},
      {"log10", TrigLog10, Log10, Join(Geometric(1e-300, 0.4, 1001), Geometric(2.5, 1e300, 1001)), 8},
      {"sin", TrigSin, [](double x) { return std::sin(x); }, Angles(), 400},
      {"cos", TrigCos, [](double x) { return std::cos(x); }, Angles(), 400},
      {"tan", TrigTan, [](double x) { return std::tan(x); }, Angles(), 400},
      {"cot", TrigCot, Cot, Angles(), 400},
      {"sec", TrigSec, Sec, Angles(), 400},
      {"csc", TrigCsc, Csc, Angles(), 400},
      {"sinh", TrigSinh, [](double x) { return std::sinh(x); }, Join(Evenly(-700, -0.5, 1001), Evenly(0.5, 700, 1001)), 1500},
      {"cosh", TrigCosh, [](double x) { return std::cosh(x); }, Evenly(-700, 700, 2001), 1500},
      {"tanh", TrigTanh, [](double x) { return std::tanh(x); }, Join(Evenly(-40, -0.5, 1001), Evenly(0.5, 40, 1001)), 16},
      {"coth", TrigCoth, Coth, Join(Evenly(-40, -0.5, 1001), Evenly(0.5, 40, 1001)), 16},
      {"sech", TrigSech, Sech, Evenly(-700, 700, 2001), 1500},
      {"csch", TrigCsch, Csch, Join(Evenly(-700, -0.5, 1001), Evenly(0.5, 700, 1001)), 1500},
      {"atan", TrigAtan, [](double x) { return std::atan(x); },
       Join(Evenly(-3, 3, 6001), Join(Geometric(1e-10, 1e10, 2001), Geometric(1e10, 1e300, 101))), 16},
  };
}

// GoogleTest finds this by the argument's namespace and prints a parameter by its name; without it
// the struct would be shown as raw bytes.
void PrintTo(const UnaryComparison& c, std::ostream* out) { *out << c.name; }

class TrigAgainstLibrary : public ::testing::TestWithParam<UnaryComparison> {};

TEST_P(TrigAgainstLibrary, LargestErrorInUlps) {
  const UnaryComparison& c = GetParam();
  double worst = 0, worstAt = 0;
  for (double x : c.arguments) {
    const double error = UlpError(Call(c.member, x), c.reference(x));
    if (error > worst) worst = error, worstAt = x;
  }
  std::printf("Trig%s: largest error %.1f ulps at %.17g over %zu arguments\n", c.name, worst, worstAt, c.arguments.size());
  EXPECT_LE(worst, c.ulpBound) << "at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(Members, TrigAgainstLibrary, ::testing::ValuesIn(Comparisons()),
                         [](const ::testing::TestParamInfo<UnaryComparison>& info) { return std::string(info.param.name); });

// The product y ln x stays within about 345 either way, so no result overflows or turns subnormal.
// An absolute error in that product becomes a relative error of the power, hence a bound like the
// exponential's.
TEST(TrigPowAgainstLibrary, LargestErrorInUlps) {
  double worst = 0, worstX = 0, worstY = 0;
  for (double x : Geometric(1e-3, 1e3, 121)) {
    for (double y : Evenly(-50, 50, 101)) {
      const double error = UlpError(Pow(x, y), std::pow(x, y));
      if (error > worst) worst = error, worstX = x, worstY = y;
    }
  }
  std::printf("TrigPow: largest error %.1f ulps at %.17g ^ %.17g\n", worst, worstX, worstY);
  EXPECT_LE(worst, 1500);
}

}  // namespace
