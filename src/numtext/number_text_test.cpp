/*
 * Checks number formatting and parsing against fixed tables, random input and a second
 * implementation. The second implementation rounds a double to 15 significant digits with exact
 * integer arithmetic: it estimates the decimal exponent and the digits in floating point, then
 * corrects both with CompareScaled until they are exact. ReferenceLayout turns the digits into
 * text, which must equal the output of NumberText on a million sampled doubles. The generators
 * have fixed seeds, so a failure comes back on the next run.
 */
#include "numtext/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "pc/double_bits.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct NumberTextCase {
  double x;
  const char* text;
};

// The form depends on how many places the digits need. 1e-15 needs 15 places and stays plain,
// while 1e-16 needs 16 and takes the exponent form. 0.0123456789012345 also takes it: one zero and
// 15 digits after the point make 16 places.
TEST(NumberText, Examples) {
  const NumberTextCase cases[] = {
      {0, " 0"},
      {1, " 1"},
      {100, " 100"},
      {0.5, " .5"},
      {0.38, " .38"},
      {-0.05, "-.05"},
      {-2.5, "-2.5"},
      {3.84, " 3.84"},
      {12.5, " 12.5"},
      {0.1 + 0.2, " .3"},
      {1.0 / 3, " .333333333333333"},
      {2.0 / 3, " .666666666666667"},
      {0.001, " .001"},
      {1.5e-7, " .00000015"},
      {1e-15, " .000000000000001"},
      {1e-16, " 1.D-16"},
      {0.0123456789012345, " 1.23456789012345D-02"},
      {123456789012345, " 123456789012345"},
      {999999999999999.5, " 1.D+15"},
      {1e23, " 1.D+23"},
      {1e100, " 1.D+100"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.x), c.text) << "x = " << c.x;
}

// Zero and subnormal numbers give a blank and 0 whatever their sign, and both infinities and the
// NaNs share one text. The smallest normal double is the first that shows its digits.
TEST(NumberText, SpecialValuesAndExtremes) {
  const NumberTextCase cases[] = {
      {-0.0, " 0"},
      {std::numeric_limits<double>::denorm_min(), " 0"},
      {-std::numeric_limits<double>::denorm_min(), " 0"},
      {quil::BitCast<double>(std::uint64_t{0x000FFFFFFFFFFFFF}), " 0"},  // largest subnormal
      {kInf, " 1.#D+INF"},
      {-kInf, " 1.#D+INF"},
      {std::numeric_limits<double>::quiet_NaN(), " 1.#D+INF"},
      {-std::numeric_limits<double>::quiet_NaN(), " 1.#D+INF"},
      {std::numeric_limits<double>::signaling_NaN(), " 1.#D+INF"},
      {2.2250738585072014e-308, " 2.2250738585072D-308"},  // smallest normal
      {-1.7976931348623157e308, "-1.79769313486232D+308"},  // largest double
      {1e15, " 1.D+15"},
      {1e14, " 100000000000000"},
      {-1e-5, "-.00001"},
      {1e-10, " .0000000001"},
      {1.5e-14, " .000000000000015"},
      {1.25e-14, " 1.25D-14"},
      {1.2e-15, " 1.2D-15"},
      {123456.75, " 123456.75"},
      {1e-300, " 1.D-300"},
      {9.5, " 9.5"},
      {99.99999999999999, " 100"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.x), c.text) << "x = " << c.x;
}

// Values whose exact decimal expansion ends exactly half a unit past the 15th digit go up,
// not to the even digit; values a hair below stay down.
TEST(NumberText, ExactHalvesRoundUp) {
  // Each half here is exact in binary. 12345678901234.25 has sixteen digits, and its last 5 lifts
  // the fifteenth from 2 to 3, where rounding to even would keep the 2. The nextafter cases lie
  // one double below a half and must not be lifted.
  const NumberTextCase cases[] = {
      {1234567890123445, " 1.23456789012345D+15"},
      {1234567890123455, " 1.23456789012346D+15"},
      {12345678901234.25, " 12345678901234.3"},
      {std::nextafter(12345678901234.25, 0.0), " 12345678901234.2"},
      {-12345678901234.25, "-12345678901234.3"},
      {1000000000000005, " 1.00000000000001D+15"},
      {std::nextafter(999999999999999.5, 0.0), " 999999999999999"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberText(c.x), c.text) << "x = " << c.x;
}

TEST(NumberText, NeverALeadingZeroNorATrailingPoint) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const double x = quil::BitCast<double>(random());
    const std::string text = NumberText(x);
    ASSERT_GE(text.size(), 2u);
    EXPECT_TRUE(text[0] == ' ' || text[0] == '-') << text;
    EXPECT_FALSE(text.starts_with(" 0.") || text.starts_with("-0.")) << text;
    EXPECT_NE(text.back(), '.') << text;
    int digits = 0;
    // Counting stops at the D, so exponent digits are left out. Without a D, find gives npos and
    // substr takes the whole text.
    for (char c : text.substr(0, text.find('D'))) digits += c >= '0' && c <= '9';
    EXPECT_LE(digits, 15) << text;
  }
}

// An independent reference: 15 significant digits by exact big-integer comparisons of the
// double m * 2^q with k * 10^s.
struct Big {
  // 48 limbs of 32 bits hold 1536 bits. The limbs run from least to most significant, and size
  // ends at the highest non-zero one, so zero has size 0. Compare depends on this.
  static constexpr int kCapacity = 48;
  std::array<std::uint32_t, kCapacity> limb{};
  int size = 0;
};

Big FromU64(std::uint64_t v) {
  Big b;
  while (v) {
    b.limb[b.size++] = static_cast<std::uint32_t>(v);
    v >>= 32;
  }
  return b;
}

// Multiplies in place by a non-zero k; zero would leave zero limbs inside size and break Compare.
// A limb times a 64-bit factor plus the carry needs more than 64 bits, hence the 128-bit carry.
void MultiplySmall(Big& b, std::uint64_t k) {
  unsigned __int128 carry = 0;
  for (int i = 0; i < b.size; ++i) {
    carry += static_cast<unsigned __int128>(b.limb[i]) * k;
    b.limb[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  // The carry left over can be wider than one limb, so it is stored 32 bits at a time.
  while (carry) {
    if (b.size == Big::kCapacity) throw std::length_error("Big too small");
    b.limb[b.size++] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
}

void ShiftLeft(Big& b, int bits) {
  if (b.size == 0) return;
  const int words = bits / 32, rest = bits % 32;
  // The extra limb takes the bits pushed out of the top one. If it stays zero, it is trimmed
  // below, because Compare looks at the size first.
  const int size = b.size + words + 1;
  if (size > Big::kCapacity) throw std::length_error("Big too small");
  Big out;
  for (int i = 0; i < b.size; ++i) {
    // Widening to 64 bits splits each limb over two neighbours and also works when rest is 0. A
    // shift by 40 moves one whole word and 8 bits.
    const std::uint64_t wide = static_cast<std::uint64_t>(b.limb[i]) << rest;
    out.limb[i + words] |= static_cast<std::uint32_t>(wide);
    out.limb[i + words + 1] |= static_cast<std::uint32_t>(wide >> 32);
  }
  out.size = size;
  while (out.size > 0 && out.limb[out.size - 1] == 0) --out.size;
  b = out;
}

int Compare(const Big& a, const Big& b) {
  // With no leading zero limbs, the number with more limbs is the larger one. Equal sizes are
  // settled by the highest limb that differs.
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

const std::array<Big, 340>& PowersOfFive() {
  // Built once, on first use, each power from the one before. The reference asks for scales from
  // -322 to 309, so indexes up to 339 are enough.
  static const std::array<Big, 340> powers = [] {
    std::array<Big, 340> p;
    p[0] = FromU64(1);
    for (std::size_t i = 1; i < p.size(); ++i) {
      p[i] = p[i - 1];
      MultiplySmall(p[i], 5);
    }
    return p;
  }();
  return powers;
}

// The sign of m * 2^q - k * 10^s.
int CompareScaled(std::uint64_t m, int q, std::uint64_t k, int s) {
  // Since 10^s is 5^s * 2^s, the powers of five go to the side where their exponent is positive,
  // and the remaining power of two becomes a left shift of one side. Both sides stay whole numbers
  // and nothing is rounded. For 0.5 against 5 * 10^-1, m is 2^52 and q is -53: the left side is 5
  // * 2^52, the right side is 5 shifted by 52, and the result is 0.
  Big left, right;
  if (s >= 0) {
    left = FromU64(m);
    right = PowersOfFive()[s];
    MultiplySmall(right, k);
  } else {
    left = PowersOfFive()[-s];
    MultiplySmall(left, m);
    right = FromU64(k);
  }
  if (q > s) ShiftLeft(left, q - s);
  else ShiftLeft(right, s - q);
  return Compare(left, right);
}

// Lays out digits without trailing zeros, the first of them worth 10^e. "125" with e = 1 gives
// 12.5. With e = -14, "15" needs 13 zeros and 2 digits, 15 places, and stays plain; "125" needs 16
// and becomes 1.25D-14.
std::string ReferenceLayout(bool negative, const std::string& digits, int e) {
  const int n = static_cast<int>(digits.size());
  std::string body;
  if (e >= 0 && e <= 14) {
    const std::string padded = digits + std::string(std::max(0, e + 1 - n), '0');
    body = padded.substr(0, e + 1);
    if (n > e + 1) body += "." + padded.substr(e + 1);
  } else if (e < 0 && -e - 1 + n <= 15) {
    body = "." + std::string(-e - 1, '0') + digits;
  } else {
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "%c%02d", e < 0 ? '-' : '+', std::abs(e));
    body = digits.substr(0, 1) + "." + digits.substr(1) + "D" + exponent;
  }
  return (negative ? "-" : " ") + body;
}

// Expects a finite, normal, non-zero double.
std::string ReferenceNumberText(double x) {
  int binaryExponent;
  // The fraction lies from 0.5 up to but not including 1, so times 2^53 it is a whole number for a
  // normal double, and |x| equals m * 2^q exactly.
  const double fraction = std::frexp(std::fabs(x), &binaryExponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int q = binaryExponent - 53;

  // The logarithm can be off by one near a power of ten. The exact comparisons below move e until
  // 10^e <= |x| < 10^(e+1).
  int e = static_cast<int>(std::floor(std::log10(std::fabs(x))));
  while (CompareScaled(m, q, 1, e) < 0) --e;
  while (CompareScaled(m, q, 1, e + 1) >= 0) ++e;

  constexpr std::uint64_t kLow = 100000000000000, kHigh = 999999999999999;
  // Dividing by 10^s leaves fifteen digits before the point. For 12.5, e is 1, s is -13 and d
  // becomes 125000000000000.
  const int s = e - 14;
  const long double estimate = static_cast<long double>(std::fabs(x)) * std::pow(10.0L, -s);
  // The estimate only gives a starting point within the fifteen-digit range. The loops below move
  // d to the largest integer with d * 10^s <= |x|.
  std::uint64_t d = std::clamp(static_cast<std::uint64_t>(estimate), kLow, kHigh);
  while (CompareScaled(m, q, d, s) < 0) --d;
  while (CompareScaled(m, q, d + 1, s) >= 0) ++d;
  // Tests |x| >= (d + 1/2) * 10^s with both sides doubled, so the half becomes the whole number 2d
  // + 1 and q grows by one.
  if (CompareScaled(m, q + 1, 2 * d + 1, s) >= 0) ++d;  // half a unit or more: up
  // Rounding up fifteen nines gives sixteen digits. For 999999999999999.5, d starts again at 10^14
  // and e goes from 14 to 15, which gives 1.D+15.
  if (d > kHigh) {
    d = kLow;
    ++e;
  }
  std::string digits = std::to_string(d);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return ReferenceLayout(std::signbit(x), digits, e);
}

// Doubles of every magnitude: random bit patterns, doubles nearest to a decimal half past
// the 15th digit, and doubles that are exactly such a half (integers and dyadic fractions).
double SampleDouble(std::mt19937_64& random, int family) {
  const bool negative = random() & 1;
  double x = 0;
  switch (family) {
    case 0:
      // The shift clears the sign bit, because the sign is drawn separately. The pattern may still
      // be an infinity, a NaN or a subnormal, which the caller skips.
      x = quil::BitCast<double>(random() >> 1);
      break;
    case 1: {
      char text[48];
      // Fifteen random digits and a written 5 make a decimal half, and strtod gives the double
      // nearest to it. The step then keeps that double or takes its neighbour on either side, so
      // rounding is tried just below and just above the half.
      const auto digits = 100000000000000 + random() % 900000000000000;
      const int exponent = static_cast<int>(random() % 630) - 322;
      std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(digits), exponent - 15);
      x = std::strtod(text, nullptr);
      const int step = static_cast<int>(random() % 3);
      if (step == 1) x = std::nextafter(x, 0.0);
      if (step == 2) x = std::nextafter(x, kInf);
      break;
    }
    case 2:
      // The largest value is 8999999999999995, below 2^53, so the sixteen-digit integer ending in
      // 5 is exact as a double.
      x = static_cast<double>((100000000000000 + random() % 800000000000000) * 10 + 5);
      break;
    default: {
      // a * 2^-j is a * 5^j * 10^-j, sixteen digits ending in 5 when a * 5^j has sixteen.
      const int j = 1 + static_cast<int>(random() % 22);
      const double fivePower = std::pow(5.0, j);
      const auto low = static_cast<std::uint64_t>(std::ceil(1e15 / fivePower));
      const auto high = static_cast<std::uint64_t>(1e16 / fivePower);
      std::uint64_t a = low + random() % (high - low + 1);
      // An odd a times a power of five ends in 5, an even one in 0, so an even a moves to an odd
      // neighbour inside the range. With j = 2 and a = 49382715604937, x is 12345678901234.25.
      if (a % 2 == 0) a = a + 1 <= high ? a + 1 : a - 1;
      x = std::ldexp(static_cast<double>(a), -j);
      break;
    }
  }
  return negative ? -x : x;
}

TEST(NumberText, AgreesWithExactDecimalRoundingOnAMillionDoubles) {
  std::mt19937_64 random(20261223);
  int mismatches = 0, compared = 0;
  for (int i = 0; i < 1000000; ++i) {
    const double x = SampleDouble(random, i % 4);
    // The reference handles normal doubles only. The count checked at the end makes sure that
    // fewer than one sample in a hundred is dropped here.
    if (!std::isnormal(x)) continue;
    ++compared;
    const std::string expected = ReferenceNumberText(x);
    const std::string actual = NumberText(x);
    // Every mismatch is counted, but only the first ten are printed.
    if (actual != expected && ++mismatches <= 10)
      ADD_FAILURE() << "x = " << std::hexfloat << x << ": " << actual << " instead of " << expected;
  }
  EXPECT_EQ(mismatches, 0) << "of " << compared;
  EXPECT_GT(compared, 990000);
}

struct TextNumberCase {
  const char* text;
  double value;
};

TEST(TextNumber, Examples) {
  const TextNumberCase cases[] = {
      {"  .38", 0.38}, {"-.5", -0.5},  {"12 15", 12},     {"1,5", 1},       {"3.84abc", 3.84},
      {"abc", 0},      {"", 0},        {"+-5", 0},        {"2.5e2", 250},   {"1.5D-3", 0.0015},
      {"1e400", 1},    {"5e-400", 5},  {"1,000", 1},      {"2.5E1", 25},    {"12abc", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(TextNumber(c.text), c.value) << "text '" << c.text << "'";
}

// The exponent that counts is the typed one less the decimal places. When it leaves the range -308
// to 308, the digits are expected alone, without exponent or point: "1.2345e-310" gives 12345.
// Digits past the eighteenth count as zeros but still hold their place.
TEST(TextNumber, Rules) {
  const TextNumberCase cases[] = {
      {" \t\n 7", 7},                 // blanks, TABs and line feeds before the number
      {"\r7", 0},                     // a carriage return is not skipped
      {"   ", 0},
      {"+4.25", 4.25},
      {"--5", 0},
      {"- 5", 0},
      {"5-3", 5},                     // a second sign ends the number
      {"1.2.3", 1.2},                 // a second point ends the number
      {".", 0},
      {"$5", 0},
      {"1e", 1},                      // nothing after the letter: exponent 0
      {"1e+", 1},
      {"1ex", 1},
      {"3d2", 300},
      {"3D+2", 300},
      {"4E-2", 0.04},
      {"1e 5", 1},
      {"123456789012345678", 123456789012345678.0},
      {"1234567890123456789", 1234567890123456780.0},         // the 19th digit counts as 0
      {"1234567890123456789.75", 1234567890123456780.0},
      {"0000000000000000001", 0},                             // leading zeros count
      {"0.00000000000000001", 1e-17},                         // the 18th digit is the 1
      {"0.000000000000000001", 0},                            // the 19th is ignored
      {".000000000000000001", 1e-18},
      {"1.23456789012345678999", 1.23456789012345678},
      {"1e308", 1e308},
      {"1e309", 1},
      {"1e-308", 1e-308},
      {"1e-309", 1},
      {".5e-308", 5},                                          // total -309
      {"10e307", 1e308},
      {"100e307", kInf},                                       // past the largest double
      {"10e308", kInf},
      {"999999999999999999e290", 999999999999999999e290},
      {"1e3276", 1},                                           // stops at 3276: total out of range
      {"1e32760", 1},
      {"1e-0000000000000000000000000003", 1e-3},
      {"1e3275", 1},
      {"1234567890123456789012345e-10", 1234567890123456780000000e-10},
      {"4.9e-324", 49},                                        // total -325: the digits alone
      {"2.2250738585072014e-308", 22250738585072014.0},          // total -324
      {"2.2250738585072014e-292", 2.2250738585072014e-292},    // total -308
      {"1.2345e-310", 12345},
      {"3e-308", 3e-308},                                      // a subnormal result
      {"0.1", 0.1},
      {"1.#D+INF", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(TextNumber(c.text), c.value) << "text '" << c.text << "'";
}

// Zero and negative zero compare equal, so the sign needs its own check.
TEST(TextNumber, SignOfZero) {
  EXPECT_FALSE(std::signbit(TextNumber("abc")));
  EXPECT_FALSE(std::signbit(TextNumber("0")));
  EXPECT_TRUE(std::signbit(TextNumber("-0")));  // the digit integer 0, negated
}

TEST(TextNumber, ReadsBackNumberText) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    const double x = quil::BitCast<double>(random());
    if (!std::isnormal(x) || std::fabs(x) > 1e300 || std::fabs(x) < 1e-290) continue;  // 15 digits at D-295 are out of range
    const double back = TextNumber(NumberText(x));
    // Rounding to fifteen digits moves a value by at most half a unit of the last one, a relative
    // 5e-15 when the first digits are 1.0. The rest of the bound allows for rounding while reading
    // back.
    EXPECT_LE(std::fabs(back - x), std::fabs(x) * 5.2e-15) << NumberText(x);
  }
}

TEST(TextNumber, AnyBytesAndLongTexts) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 20000; ++i) {
    std::string text(random() % 40, '\0');
    // The 23 choices include the NUL written at the end of the literal, so texts may hold NUL
    // bytes in the middle.
    for (char& c : text) c = "0123456789.+-eEdD \t,x\xff\0"[random() % 23];
    const double value = TextNumber(text);
    EXPECT_FALSE(std::isnan(value)) << text;
  }
  EXPECT_EQ(TextNumber(std::string(100000, '9')), 999999999999999999.0);  // total out of range
  // 301 digits leave 283 beyond the first eighteen, which is within the exponent range, so the
  // full magnitude is kept.
  EXPECT_EQ(TextNumber("1" + std::string(300, '0')), 1e300);
  EXPECT_EQ(TextNumber("." + std::string(100000, '0')), 0);
}

}  // namespace
