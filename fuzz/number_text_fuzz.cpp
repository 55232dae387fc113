// NumberText of any 8-byte bit pattern: the shape of the text, and that TextNumber reads it
// back to a double with the same text.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "numtext/number_text.h"
#include "pc/double_bits.h"

namespace {

constexpr int kMostSignificantDigits = 15;
// TextNumber leaves a power of ten outside this range out, by design.
constexpr long kLargestTotal = 308;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits before "D", less the zeros that only place them.
int SignificantDigits(std::string_view digits) {
  const std::size_t first = digits.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  int count = 0;
  for (char c : digits.substr(first)) count += IsDigit(c);
  return count;
}

void CheckExponentForm(std::string_view body, std::size_t d) {
  FuzzCheck(d >= 2 && IsDigit(body[0]) && body[0] != '0' && body[1] == '.', "an exponent form not in d.dddD");
  const std::string_view exponent = body.substr(d + 1);
  FuzzCheck(exponent.size() >= 3 && (exponent[0] == '+' || exponent[0] == '-'), "an exponent without its sign and two digits");
  for (char c : exponent.substr(1)) FuzzCheck(IsDigit(c), "an exponent with a character that is not a digit");
  FuzzCheck(exponent.size() == 3 || exponent[1] != '0', "an exponent of three digits with a leading zero");
}

// The power of ten TextNumber applies to the text's digits.
long TextNumberTotal(std::string_view body) {
  const std::size_t d = body.find('D');
  const std::size_t point = body.find('.');
  const std::string_view mantissa = body.substr(0, d);
  const long fractionDigits = point == std::string_view::npos ? 0 : static_cast<long>(mantissa.size() - point - 1);
  const long exponent = d == std::string_view::npos ? 0 : std::stol(std::string(body.substr(d + 1)));
  return exponent - fractionDigits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  const double x = quil::BitCast<double>(bits);
  const std::string text = NumberText(x);

  FuzzCheck(text.size() >= 2, "fewer than two characters");
  const bool normal = std::isnormal(x);
  FuzzCheck(text[0] == (normal && std::signbit(x) ? '-' : ' '), "a wrong sign position");
  if (!std::isfinite(x)) {
    FuzzCheck(text == " 1.#D+INF", "infinity or not-a-number not as 1.#D+INF");
    return 0;
  }
  if (!normal) {
    FuzzCheck(text == " 0", "zero or a subnormal not as 0");
    return 0;
  }

  const std::string_view body = std::string_view(text).substr(1);
  const std::size_t d = body.find('D');
  FuzzCheck(body[0] != '0', "a leading zero");
  FuzzCheck(body.back() != '.', "a trailing point");
  FuzzCheck(body.find_first_not_of("0123456789.") == d, "a character that is no digit or point before D");
  FuzzCheck(body.find('.') == body.rfind('.'), "two points");
  FuzzCheck(SignificantDigits(body.substr(0, d)) <= kMostSignificantDigits, "more than 15 significant digits");
  if (d != std::string_view::npos) CheckExponentForm(body, d);

  if (TextNumberTotal(body) < -kLargestTotal) return 0;
  const double back = TextNumber(text);
  if (std::isinf(back)) {
    // Only the largest 15-digit value rounds beyond the largest double.
    FuzzCheck(body == "1.79769313486232D+308", "a number text that reads back as infinity");
    return 0;
  }
  FuzzCheck(NumberText(back) == text, "TextNumber of the text gives a number with another text");
  return 0;
}
