/*
 * Converts doubles to decimal text of at most 15 significant digits, and text back to doubles. On
 * the way out, NumberText settles the special exponent fields first, has RoundedDigits produce a
 * trimmed Decimal, and picks one of three Append layouts from its exponent and digit count. On the
 * way in, TextNumber scans once from left to right, gathering digits and a power of ten that
 * ScaledDigits combines. Both directions leave the exact arithmetic to the integer routines and
 * share no state.
 */
#include "numtext/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "numtext/exact_decimal.h"
#include "pc/double_bits.h"

namespace {

constexpr int kSignificantDigits = 15;

// |x| as d1.d2...dn times 10 to the exponent, 1 <= n <= 15, no trailing zeros.
struct Decimal {
  // Only the first `count` entries are set, and there is no terminator.
  char digits[kSignificantDigits];
  int count = 0;
  int exponent = 0;
};

// 15 significant digits of a positive normal double, rounded half up on its exact value.
Decimal RoundedDigits(double a) {
  char digits[kSignificantDigits + 1];
  Decimal d;
  d.exponent = ExactLeadingDigits(a, digits, kSignificantDigits + 1);
  bool carry = digits[kSignificantDigits] >= '5';
  // The sixteenth digit alone decides, because the digits arrive cut off, not rounded. A carry
  // runs left through nines: 1299...9 becomes 1300...0.
  for (int i = kSignificantDigits - 1; carry && i >= 0; --i) {
    carry = digits[i] == '9';
    digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
  }
  if (carry) {  // 9.99...9 became 10.00...0
    digits[0] = '1';
    ++d.exponent;
  }
  d.count = kSignificantDigits;
  while (d.count > 1 && digits[d.count - 1] == '0') --d.count;
  std::copy(digits, digits + d.count, d.digits);
  return d;
}

// Needs an exponent of 0 or more. Digits 12345 with exponent 2 give "123.45"; digit 1 with
// exponent 3 is filled out to "1000".
void AppendPlainInteger(std::string& text, const Decimal& d) {
  for (int i = 0; i <= d.exponent; ++i) text += i < d.count ? d.digits[i] : '0';
  if (d.count > d.exponent + 1) {
    text += '.';
    text.append(d.digits + d.exponent + 1, d.digits + d.count);
  }
}

// Needs a negative exponent, or the zero count would wrap. Digit 5 with exponent -3 gives ".005".
void AppendPlainFraction(std::string& text, const Decimal& d) {
  text += '.';
  text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
  text.append(d.digits, d.count);
}

// The point stays even after a single digit, and the exponent has at least two: "1.D+30",
// "1.5D-07".
void AppendExponentForm(std::string& text, const Decimal& d) {
  text += d.digits[0];
  text += '.';
  text.append(d.digits + 1, d.digits + d.count);
  text += 'D';
  text += d.exponent < 0 ? '-' : '+';
  int magnitude = std::abs(d.exponent);
  if (magnitude < 10) text += '0';
  char buffer[8];
  text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr);
}

// TextNumber's limits.
constexpr int kAccumulatedDigits = 18;
constexpr int kExponentStop = 3276;
constexpr int kLargestTotal = 308;
// Counting further integer digits past this changes nothing: the total is out of range.
constexpr long kAdjustmentCap = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsExponentLetter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// The nearest double to sign * digits * 10^total.
double ScaledDigits(bool negative, const char* digits, int count, long total) {
  // At most 18 digits arrive, so the value stays below 10^18 and cannot overflow.
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  const double magnitude = NearestDouble(value, static_cast<int>(total));
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::string NumberText(double x) {
  const std::uint64_t bits = quil::BitCast<std::uint64_t>(x);
  const int exponentField = static_cast<int>(bits >> 52 & 0x7FF);
  // Catches subnormals as well as zeros, so RoundedDigits sees only normal values.
  if (exponentField == 0) return " 0";
  if (exponentField == 0x7FF) return " 1.#D+INF";

  std::string text(1, std::signbit(x) ? '-' : ' ');
  const Decimal d = RoundedDigits(std::fabs(x));
  // A fraction stays plain while its places after the point number at most 15: .05 needs 2, but 15
  // digits at exponent -2 need 16 and take the exponent form.
  if (d.exponent >= 0 && d.exponent <= 14)
    AppendPlainInteger(text, d);
  else if (d.exponent < 0 && -d.exponent - 1 + d.count <= kSignificantDigits)
    AppendPlainFraction(text, d);
  else
    AppendExponentForm(text, d);
  return text;
}

double TextNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t size = text.size();
  while (i < size && IsSkipped(text[i])) ++i;

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  char digits[kAccumulatedDigits];
  int count = 0;
  long adjustment = 0;  // the decimal exponent the digits stand at
  bool seenPoint = false;
  for (; i < size; ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seenPoint) break;
      seenPoint = true;
    } else if (!IsDigit(c)) {
      break;
    } else if (count < kAccumulatedDigits) {
      digits[count++] = c;
      if (seenPoint) --adjustment;
    } else if (!seenPoint && adjustment < kAdjustmentCap) {
      // An integer digit past the eighteenth is dropped but still counts as a power of ten; a
      // dropped fraction digit changes nothing.
      ++adjustment;
    }
  }

  long exponent = 0;
  if (i < size && IsExponentLetter(text[i])) {
    ++i;
    bool exponentNegative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) exponentNegative = text[i++] == '-';
    // The check precedes each step, so the value ends at 32759 at most.
    for (; i < size && IsDigit(text[i]) && exponent < kExponentStop; ++i) exponent = exponent * 10 + (text[i] - '0');
    if (exponentNegative) exponent = -exponent;
  }

  // "12.5D3" gathers 125 with adjustment -1, so the total is 2.
  long total = adjustment + exponent;
  if (total < -kLargestTotal || total > kLargestTotal) total = 0;
  return ScaledDigits(negative, digits, count, total);
}
