// The exact conversions against this machine's C library, whose printf gives a double's
// exact decimal expansion and whose strtod rounds correctly, on the edges of the double range
// and on random values.
#include "numtext/exact_decimal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "pc/double_bits.h"

namespace {

// The C library's first `count` significant digits of a's exact value, cut off (zeros past
// its last), and the decimal exponent of the first: "%.780e" prints every digit a double has.
std::pair<std::string, int> LibraryLeadingDigits(double a, int count) {
  static char text[900];
  std::snprintf(text, sizeof text, "%.780e", a);
  std::string digits;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  digits.resize(static_cast<std::size_t>(count), '0');
  return {digits, std::atoi(p + 1)};
}

void ExpectLeadingDigitsOf(double a, int count) {
  std::string digits(static_cast<std::size_t>(count), '?');
  const int exponent = ExactLeadingDigits(a, digits.data(), count);
  const auto [expected, expectedExponent] = LibraryLeadingDigits(a, count);
  EXPECT_EQ(digits, expected) << a;
  EXPECT_EQ(exponent, expectedExponent) << a;
}

double LibraryNearest(std::uint64_t digits, int exponent) {
  const std::string text = std::to_string(digits) + "e" + std::to_string(exponent);
  return std::strtod(text.c_str(), nullptr);
}

void ExpectNearest(std::uint64_t digits, int exponent) {
  const double nearest = NearestDouble(digits, exponent);
  const double expected = LibraryNearest(digits, exponent);
  EXPECT_EQ(quil::BitCast<std::uint64_t>(nearest), quil::BitCast<std::uint64_t>(expected))
      << digits << "e" << exponent << ": " << nearest << " against " << expected;
}

TEST(ExactLeadingDigits, EdgesOfTheDoubles) {
  const double values[] = {0.38, 0.1, 1, 2, 10, 1e15, 1e23, 0.999999999999999944488848768742172978818416595458984375,
                           9007199254740993.0, 123456789012345678.0, DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
                           std::nextafter(DBL_MIN, 0.0), 3 * DBL_TRUE_MIN, std::nextafter(1.0, 2.0), 5e-324,
                           1e-300, 4.35e-311};
  for (double value : values)
    for (int count : {1, 2, 16, 17, 40}) ExpectLeadingDigitsOf(value, count);
}

TEST(ExactLeadingDigits, ShortValuesArePaddedWithZeros) {
  char digits[6];
  EXPECT_EQ(ExactLeadingDigits(0.375, digits, 6), -1);
  EXPECT_EQ(std::string(digits, 6), "375000");
  EXPECT_EQ(ExactLeadingDigits(1024, digits, 6), 3);
  EXPECT_EQ(std::string(digits, 6), "102400");
}

TEST(ExactLeadingDigits, RandomDoubles) {
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 20000; ++i) {
    double value = quil::BitCast<double>(random() & 0x7FFF'FFFF'FFFF'FFFF);  // positive
    if (!std::isfinite(value) || value == 0) continue;
    ExpectLeadingDigitsOf(value, 1 + i % 40);
  }
}

TEST(NearestDouble, EdgesOfTheDoubles) {
  struct Case {
    std::uint64_t digits;
    int exponent;
  };
  const Case cases[] = {
      {0, 0}, {0, 400}, {1, 0}, {38, -2}, {1, 23}, {1, -1},
      {9007199254740993, 0},           // halfway between 2^53 and 2^53 + 2: to even, down
      {9007199254740995, 0},           // halfway: to even, up
      {9007199254740993, 1},           // no longer halfway
      {17976931348623157, 292},        // the largest double
      {17976931348623158, 292},        // below halfway to 2^1024: still the largest
      {17976931348623159, 292},        // past it: infinity
      {1, 309}, {1, 400}, {18446744073709551615u, 290},
      {22250738585072014, -324},       // the smallest normal double
      {22250738585072011, -324},       // just below it: the largest subnormal's neighbourhood
      {49406564584124654, -340},       // the smallest double
      {24703282292062327, -340},       // below half of it: 0
      {24703282292062328, -340},       // above half of it: the smallest double
      {74109846876186982, -340},       // 1.5 times the smallest: to even, 2 times
      {1, -323}, {1, -324}, {1, -325}, {18446744073709551615u, -343}, {18446744073709551615u, -344},
      {1, -345}, {999999999999999999, -342}, {123456789012345678, -20}, {7, -1}, {5, -1},
  };
  for (const Case& c : cases) ExpectNearest(c.digits, c.exponent);
}

TEST(NearestDouble, RandomDigitsAtEveryExponent) {
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 200000; ++i) {
    const int length = 1 + static_cast<int>(random() % 19);
    std::uint64_t digits = random() % 10'000'000'000'000'000'000u;
    for (int cut = 19; cut > length; --cut) digits /= 10;
    const int exponent = static_cast<int>(random() % 680) - 350;
    ExpectNearest(digits, exponent);
  }
}

// Every double written with 17 significant digits comes back as itself.
TEST(NearestDouble, SeventeenDigitsOfADoubleGiveItBack) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double value = quil::BitCast<double>(random() & 0x7FFF'FFFF'FFFF'FFFF);
    if (!std::isfinite(value) || value == 0) continue;
    char text[40];
    std::snprintf(text, sizeof text, "%.16e", value);
    std::uint64_t digits = 0;
    const char* p = text;
    for (; *p != 'e'; ++p)
      if (*p != '.') digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    const double back = NearestDouble(digits, std::atoi(p + 1) - 16);
    EXPECT_EQ(quil::BitCast<std::uint64_t>(back), quil::BitCast<std::uint64_t>(value)) << text;
  }
}

}  // namespace
