#include "numtext/exact_decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>

#include "pc/double_bits.h"

namespace {

// A non-negative integer in 32-bit words, least significant first. 40 words hold the largest
// the conversions make: 64-bit digits times 10^309 (1,091 bits).
class BigInteger {
 public:
  static constexpr int kWords = 40;

  explicit BigInteger(std::uint64_t value)
      : words_{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)}, size_(2) {
    Trim();
  }

  bool IsZero() const { return size_ == 0; }
  int BitLength() const { return size_ == 0 ? 0 : 32 * (size_ - 1) + std::bit_width(words_[size_ - 1]); }
  bool Bit(int index) const { return index / 32 < size_ && (words_[index / 32] >> index % 32 & 1) != 0; }

  bool AnyBitBelow(int index) const {
    const int whole = std::min(index / 32, size_);
    if (std::any_of(words_.begin(), words_.begin() + whole, [](std::uint32_t w) { return w != 0; })) return true;
    return whole < size_ && index % 32 != 0 && (words_[whole] & ((1u << index % 32) - 1)) != 0;
  }

  // The 64 bits from bit `from` up.
  std::uint64_t BitsFrom(int from) const {
    std::uint64_t bits = 0;
    for (int i = 63; i >= 0; --i) bits = bits << 1 | (Bit(from + i) ? 1 : 0);
    return bits;
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{words_[i]} * factor + carry;
      words_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) words_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Divides in place; returns the remainder. A divisor known when compiling (a
  // std::integral_constant) divides by a multiplication, several times faster.
  template <class Divisor>
  std::uint32_t Divide(Divisor divisor) {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = remainder << 32 | words_[i];
      words_[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void ShiftRight(int bits) {
    const int whole = bits / 32, part = bits % 32;
    if (whole >= size_) {
      size_ = 0;
      return;
    }
    for (int i = 0; i + whole < size_; ++i) {
      const std::uint64_t pair = (i + whole + 1 < size_ ? std::uint64_t{words_[i + whole + 1]} << 32 : 0) | words_[i + whole];
      words_[i] = static_cast<std::uint32_t>(pair >> part);
    }
    size_ -= whole;
    Trim();
  }

  void ShiftLeft(int bits) {
    if (size_ == 0) return;
    const int whole = bits / 32, part = bits % 32;
    words_[size_] = 0;
    for (int i = size_; i >= 0; --i) {
      const std::uint64_t pair = std::uint64_t{words_[i]} << 32 | (i > 0 ? words_[i - 1] : 0);
      words_[i + whole] = static_cast<std::uint32_t>(pair << part >> 32);
    }
    std::fill(words_.begin(), words_.begin() + whole, 0);
    size_ += whole + 1;
    Trim();
  }

 private:
  void Trim() {
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  std::array<std::uint32_t, kWords> words_{};
  int size_;
};

constexpr std::integral_constant<std::uint32_t, 1'220'703'125> kFiveTo13;
constexpr std::integral_constant<std::uint32_t, 1'000'000'000> kTenTo9;

std::uint32_t SmallPower(std::uint32_t base, int exponent) {
  std::uint32_t power = 1;
  while (exponent-- > 0) power *= base;
  return power;
}

// Multiplies by base^exponent, by the largest power of `base` a word holds at a time.
void MultiplyByPowerOf(BigInteger& n, std::uint32_t base, int exponent) {
  std::uint64_t chunk = 1;
  int chunkExponent = 0;
  for (; chunk * base <= std::numeric_limits<std::uint32_t>::max(); ++chunkExponent) chunk *= base;
  for (; exponent >= chunkExponent; exponent -= chunkExponent) n.Multiply(static_cast<std::uint32_t>(chunk));
  n.Multiply(SmallPower(base, exponent));
}

// Divides by 5^exponent; returns whether anything was left over.
bool DivideByPowerOfFive(BigInteger& n, int exponent) {
  bool remainder = false;
  for (; exponent >= 13; exponent -= 13) remainder |= n.Divide(kFiveTo13) != 0;
  return n.Divide(SmallPower(5, exponent)) != 0 || remainder;
}

// The first `count` decimal digits of n (n > 0) into `digits`; returns its number of digits
// less one.
int LeadingDecimalDigits(BigInteger n, char* digits, int count) {
  std::array<std::uint32_t, BigInteger::kWords * 32 / 29 + 1> chunks;  // nine digits take 29.9 bits
  int chunkCount = 0;
  while (!n.IsZero()) chunks[chunkCount++] = n.Divide(kTenTo9);
  int written = 0;
  auto put = [&](std::uint32_t chunk, int width) {
    char text[9];
    for (int i = width - 1; i >= 0; --i, chunk /= 10) text[i] = static_cast<char>('0' + chunk % 10);
    for (int i = 0; i < width && written < count; ++i) digits[written++] = text[i];
  };
  const std::uint32_t top = chunks[chunkCount - 1];
  int topWidth = 1;
  for (std::uint32_t rest = top / 10; rest != 0; rest /= 10) ++topWidth;
  put(top, topWidth);
  for (int i = chunkCount - 2; i >= 0 && written < count; --i) put(chunks[i], 9);
  std::fill(digits + written, digits + count, '0');
  return topWidth + 9 * (chunkCount - 1) - 1;
}

// (n + a fraction, nonzero when `inexact`) * 2^binary to the nearest double, ties to even.
double Rounded(const BigInteger& n, bool inexact, int binary) {
  constexpr int kMantissaBits = 53, kSmallestBit = -1074;
  const int length = n.BitLength();
  const int top = length - 1 + binary;  // the binary exponent of the leading bit
  // Below the normal range fewer bits are kept; below half the smallest double, none round up.
  const int kept = std::min(kMantissaBits, top - kSmallestBit + 1);
  if (kept < 0) return 0.0;
  const int dropped = length - kept;
  if (dropped <= 0) return std::ldexp(static_cast<double>(n.BitsFrom(0)), binary);
  std::uint64_t mantissa = n.BitsFrom(dropped);
  const bool half = n.Bit(dropped - 1);
  if (half && (inexact || n.AnyBitBelow(dropped - 1) || (mantissa & 1) != 0)) ++mantissa;
  return std::ldexp(static_cast<double>(mantissa), binary + dropped);
}

// Past these decimal exponents any 64-bit digits are beyond the largest double, or below
// half the smallest.
constexpr int kAboveLargest = 309;
constexpr int kBelowSmallest = -344;

}  // namespace

int ExactLeadingDigits(double a, char* digits, int count) {
  const std::uint64_t bits = quil::BitCast<std::uint64_t>(a);
  const int field = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int binary = -1074;
  if (field != 0) {
    mantissa |= std::uint64_t{1} << 52;
    binary = field - 1075;
  }
  if (mantissa == 0) {  // zero, though only positive values are asked for
    std::fill(digits, digits + count, '0');
    return 0;
  }
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  binary += zeros;
  // a * 10^scale, cut to an integer, has count + 1 or more digits, and few more: a is in
  // [2^top, 2^(top + 1)), so its decimal exponent is floor(top * log10(2)) or one more.
  const int top = std::bit_width(mantissa) - 1 + binary;
  const int scale = count - 1 - (static_cast<int>(std::floor(top * 0.30102999566398120)) - 1);
  const int twos = binary + scale;
  BigInteger n(mantissa);
  if (scale > 0) MultiplyByPowerOf(n, 5, scale);
  if (twos > 0) n.ShiftLeft(twos);
  if (scale < 0) DivideByPowerOfFive(n, -scale);
  if (twos < 0) n.ShiftRight(-twos);
  return LeadingDecimalDigits(n, digits, count) - scale;
}

double NearestDouble(std::uint64_t digits, int exponent) {
  if (digits == 0 || exponent < kBelowSmallest) return 0.0;
  if (exponent > kAboveLargest) return std::numeric_limits<double>::infinity();
  BigInteger n(digits);
  if (exponent >= 0) {
    MultiplyByPowerOf(n, 10, exponent);
    return Rounded(n, false, 0);
  }
  // digits * 10^-k is digits * 2^s / 5^k * 2^(-s-k), with s such that the quotient has 55
  // bits or more (5^k has fewer than 7k/3 + 1).
  const int k = -exponent;
  const int shift = 56 + (7 * k + 2) / 3;
  n.ShiftLeft(shift);
  const bool inexact = DivideByPowerOfFive(n, k);
  return Rounded(n, inexact, -shift - k);
}
