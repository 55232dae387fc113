#include "numtext/mask.h"

#include <algorithm>

namespace {

// Beyond the exponent of any double's shortest text (1.7976931348623157D+308, 4.9D-324).
constexpr long kDoubleExponentBound = 330;

// What a mask asks for.
struct MaskLayout {
  bool plusSign = false;
  bool dollar = false;
  bool starFill = false;
  bool hasPoint = false;
  bool integerPositions = false;
  int commas = 0;
  std::size_t decimals = 0;
};

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(std::min(at, text.size())).starts_with(prefix);
}

// Reads the leading "+", "$$", "**" and "$", then the "#", "," and "." that follow. Other
// characters hold no position.
MaskLayout ReadMask(std::string_view mask) {
  MaskLayout layout;
  std::size_t i = 0;
  if (StartsWith(mask, i, "+")) {
    layout.plusSign = true;
    i += 1;
  }
  if (StartsWith(mask, i, "$$")) {
    layout.dollar = layout.integerPositions = true;
    i += 2;
  }
  if (StartsWith(mask, i, "**")) {
    layout.starFill = layout.integerPositions = true;
    i += 2;
    if (StartsWith(mask, i, "$")) {
      layout.dollar = true;
      i += 1;
    }
  }
  for (; i < mask.size(); ++i) {
    switch (mask[i]) {
      case '#':
        if (layout.hasPoint) ++layout.decimals;
        else layout.integerPositions = true;
        break;
      case ',':
        ++layout.commas;
        layout.integerPositions = true;
        break;
      case '.': layout.hasPoint = true; break;
      default: break;
    }
  }
  return layout;
}

// A number text in plain decimal notation: integer digits I, fraction digits R.
struct PlainNumber {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view LeadingDigits(std::string_view text, std::size_t& at) {
  std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return text.substr(start, at - start);
}

// The exponent after "D", held to +-`cap`: past any double's exponent, so that a text no
// number gives cannot make a result of unbounded length.
long ReadExponent(std::string_view text, std::size_t at, long cap) {
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long value = 0;
  for (char c : LeadingDigits(text, at)) value = std::min(cap, value * 10 + (c - '0'));
  return negative ? -value : value;
}

// Reads a sign position, digits, an optional point with digits and an optional exponent
// part, and moves the point by the exponent. Reading stops at anything else.
PlainNumber ReadNumberText(std::string_view text, long exponentCap) {
  PlainNumber number;
  std::size_t at = 0;
  if (!text.empty() && (text[0] == ' ' || text[0] == '-' || text[0] == '+')) {
    number.negative = text[0] == '-';
    at = 1;
  }
  std::string digits(LeadingDigits(text, at));
  long point = static_cast<long>(digits.size());
  if (at < text.size() && text[at] == '.') {
    ++at;
    digits += LeadingDigits(text, at);
  }
  if (at < text.size() && text[at] == 'D') point += ReadExponent(text, at + 1, exponentCap);

  const long size = static_cast<long>(digits.size());
  if (point <= 0) {
    number.fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= size) {
    number.integer = digits + std::string(static_cast<std::size_t>(point - size), '0');
  } else {
    number.integer = digits.substr(0, static_cast<std::size_t>(point));
    number.fraction = digits.substr(static_cast<std::size_t>(point));
  }
  return number;
}

// Adds one unit to the last digit; returns whether a carry left the leftmost digit.
bool AddOne(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return false;
    }
    *it = '0';
  }
  return true;
}

// Cuts the fraction to `decimals` places, half up on the first digit cut off, and carries
// into the integer part.
void RoundFraction(PlainNumber& number, std::size_t decimals, const MaskLayout& layout) {
  bool carry = false;
  if (number.fraction.size() > decimals) {
    const bool roundUp = number.fraction[decimals] >= '5';
    number.fraction.resize(decimals);
    carry = roundUp && AddOne(number.fraction);
  } else {
    number.fraction.resize(decimals, '0');
  }
  if (number.integer.empty()) {
    number.integer = carry ? "1" : layout.integerPositions ? "0" : "";
  } else if (carry && AddOne(number.integer)) {
    number.integer.insert(number.integer.begin(), '1');
  }
}

std::string GroupedInThrees(const std::string& digits) {
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

}  // namespace

std::string FormatMask(std::string_view numberText, std::string_view mask) {
  const MaskLayout layout = ReadMask(mask);
  const std::size_t width = mask.size();
  const long exponentCap = static_cast<long>(width + numberText.size()) + kDoubleExponentBound;
  PlainNumber number = ReadNumberText(numberText, exponentCap);
  RoundFraction(number, layout.decimals, layout);

  std::string text;
  if (number.negative) text += '-';
  else if (layout.plusSign) text += '+';
  if (layout.dollar) text += '$';
  text += layout.commas == 1 ? GroupedInThrees(number.integer) : number.integer;
  if (layout.hasPoint) text += '.';
  text += number.fraction;

  if (text.size() <= width) return std::string(width - text.size(), layout.starFill ? '*' : ' ') + text;
  // A number that does not fit is shown whole after the overflow mark, so that no digit is lost.
  return '%' + text;
}
