#include "platform/core/speech_wording.h"

#include "pc/pc_charset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kPoint = "point";
constexpr std::string_view kZero = "zero";

// Real words in which "point" follows one to three letters; the decimal wording cannot have
// made them, so they are read as written.
constexpr std::array<std::string_view, 6> kPointWords = {"appoint", "pinpoint", "midpoint",
                                                         "endpoint", "gunpoint", "setpoint"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }
bool IsGap(char c) { return c == ' ' || IsControl(c); }

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsGap(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsGap(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// The digits after a decimal point, one by one ("3 8"), as the screen shows them: read as a
// number they would be heard as tens ("thirty-eight"). Dots right after the point are
// dropped; what follows the digits is kept.
std::string Fraction(std::string_view rest) {
  while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  size_t digits = 0;
  while (digits < rest.size() && IsDigit(rest[digits])) ++digits;
  std::string out;
  for (size_t i = 0; i < digits; ++i) {
    if (i > 0) out += ' ';
    out += rest[i];
  }
  out += rest.substr(digits);
  return out;
}

bool HasLetter(std::string_view text) {
  for (char c : text)
    if (IsLetter(c)) return true;
  return false;
}

bool IsPointWord(std::string_view word) {
  for (std::string_view real : kPointWords)
    if (word.starts_with(real)) return true;
  return false;
}

bool StartsWithDigit(std::string_view text) { return !text.empty() && IsDigit(text.front()); }

// Whether the "." that "point" stands for was a decimal point rather than a full stop: digits
// follow it, or a number's digits or sign come before it and letters ("1.d+15") or the next
// word's zeros ("1.0" became "1point zero") follow.
bool IsDecimalPoint(std::string_view prefix, std::string_view rest, bool nextIsZero) {
  if (StartsWithDigit(rest) || (rest.starts_with('.') && StartsWithDigit(rest.substr(1)))) return true;
  bool numberBefore = prefix.empty() || IsDigit(prefix.back()) || !HasLetter(prefix);
  if (!numberBefore) return false;
  return rest.empty() ? nextIsZero : IsLetter(rest.front());
}

// A "point" the decimal wording put where a "." stood among the first four characters.
std::string RewordPoint(std::string_view word, bool nextIsZero) {
  size_t at = word.find(kPoint);
  if (at == std::string_view::npos || at > 3 || IsPointWord(word)) return std::string(word);
  std::string_view prefix = word.substr(0, at);
  std::string_view rest = word.substr(at + kPoint.size());
  if (prefix.empty()) {
    // "point.38": the point kept in front of its digits. Other words stay ("points").
    if (!rest.starts_with('.') && !StartsWithDigit(rest)) return std::string(word);
    return "point " + Fraction(rest);
  }
  if (IsDecimalPoint(prefix, rest, nextIsZero)) return std::string(prefix) + " point " + Fraction(rest);
  // Otherwise the point was a full stop or an abbreviation's mark.
  return std::string(prefix) + "." + std::string(rest);
}

// "zero5": the zeros after a point glued to the digits that follow them.
std::string RewordZero(std::string_view word) {
  if (!word.starts_with(kZero) || word.size() == kZero.size() || !IsDigit(word[kZero.size()]))
    return std::string(word);
  return "zero " + Fraction(word.substr(kZero.size()));
}

// Marks that may follow a full stop at the end of a word.
bool ClosesWord(std::string_view tail) { return tail.find_first_not_of(".,;:!?)]}'\"") == std::string_view::npos; }

// What a "-" is read as, from what stands on either side of it: between two numbers a range
// ("3-4" is "3 to 4"); after a letter, or a digit before a letter, the word's own hyphen
// ("phq-9", "2-way"), kept for the synthesizer; before a number anywhere else (the word's
// start, after "=" or "(") the number's sign, "minus".
std::string HyphenWording(std::string_view before, std::string_view after) {
  const bool numberAfter = StartsWithDigit(after) || after.starts_with(" point");
  const char previous = before.empty() ? ' ' : before.back();
  if (IsDigit(previous) && StartsWithDigit(after)) return " to ";
  if (IsLetter(previous) || IsDigit(previous)) return "-";
  return numberAfter ? " minus " : "-";
}

// A "." inside a word is read as "dot" unless it ends the word (before closing marks); a
// decimal point between digits is worded "point" with the digits after it one by one, and
// everywhere else it becomes a blank. A "-" is read as HyphenWording says.
std::string SeparateMarks(std::string_view word) {
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    std::string_view next = word.substr(i + 1);
    bool decimal = i > 0 && IsDigit(word[i - 1]) && StartsWithDigit(next);
    if (decimal && word[i] == '.') {
      size_t digits = next.find_first_not_of("0123456789");
      if (digits == std::string_view::npos) digits = next.size();
      out += " point " + Fraction(next.substr(0, digits));
      i += digits;
      continue;
    }
    if (word[i] == '.' && !ClosesWord(next)) out += ' ';
    else if (word[i] == '-') out += HyphenWording(out, next);
    else out += word[i];
  }
  return out;
}

// The words after which the pages write a number whose sign stands where the blank would
// ("Probability of-2", "successes in-.5"): a "-" after them is a sign, not a hyphen.
constexpr std::array<std::string_view, 2> kWordsBeforeASign = {"of", "in"};

// Where a number's sign is glued to the word before it, else npos: after one of
// kWordsBeforeASign ("of-2", "in-point"), or before a number that begins with its point
// ("of-point zero5"), which no name's hyphen does. After any other word ("phq-9") the "-" is
// the word's own hyphen.
size_t GluedSign(std::string_view word) {
  size_t sign = word.find('-');
  if (sign == 0 || sign == std::string_view::npos) return std::string_view::npos;
  std::string_view before = word.substr(0, sign);
  for (char c : before)
    if (!IsLetter(c)) return std::string_view::npos;
  std::string_view number = word.substr(sign + 1);
  const bool startsWithPoint = number.starts_with('.') || number.starts_with(kPoint);
  const bool signWord = std::find(kWordsBeforeASign.begin(), kWordsBeforeASign.end(), before) != kWordsBeforeASign.end();
  if (startsWithPoint || (signWord && StartsWithDigit(number))) return sign;
  return std::string_view::npos;
}

// Whether the text starts as a number does: a digit, a sign, a point, or the worded point.
bool StartsNumber(std::string_view text) {
  return StartsWithDigit(text) || text.starts_with('-') || text.starts_with('+') || text.starts_with('.') ||
         text.starts_with('$') || text.starts_with(kPoint);
}

// A number's exponent part at the end of a word ("d+20", "d-05"): where its "d" stands, else
// npos. Before it stands a mantissa: a digit or a worded point after a digit.
size_t ExponentAt(std::string_view word) {
  size_t d = word.rfind('d');
  if (d == std::string_view::npos || d == 0 || d + 2 >= word.size()) return std::string_view::npos;
  if (word[d + 1] != '+' && word[d + 1] != '-') return std::string_view::npos;
  for (char c : word.substr(d + 2))
    if (!IsDigit(c)) return std::string_view::npos;
  std::string_view mantissa = word.substr(0, d);
  bool pointAfterDigit = mantissa.ends_with(kPoint) && mantissa.size() > kPoint.size() &&
                         IsDigit(mantissa[mantissa.size() - kPoint.size() - 1]);
  return IsDigit(mantissa.back()) || pointAfterDigit ? d : std::string_view::npos;
}

// "d+20" as "times ten to the power of 20", "d-05" as "... of minus 5".
std::string ExponentWords(std::string_view exponent) {
  std::string_view digits = exponent.substr(2);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::string out = " times ten to the power of ";
  if (exponent[1] == '-') out += "minus ";
  return out + std::string(digits);
}

std::string RewordWord(std::string_view word, bool first, bool nextIsZero) {
  // The end mark of the block before, glued to the first word.
  if (first && word.starts_with('.')) word.remove_prefix(1);
  // A number after a word, its sign glued between them: the word, then the signed number.
  if (size_t sign = GluedSign(word); sign != std::string_view::npos)
    return std::string(word.substr(0, sign)) + " " + RewordWord(word.substr(sign), false, nextIsZero);
  // "<" before a figure, apart or glued to it, is "less than".
  if (word == "<") return "less than";
  if (word.starts_with('<') && StartsNumber(word.substr(1))) return "less than " + RewordWord(word.substr(1), false, nextIsZero);
  // The overflow mark of a number that does not fit its mask is not spoken.
  if (word.starts_with('%') && StartsNumber(word.substr(1))) word.remove_prefix(1);
  // The text of a number that is not finite ("1.#D+INF").
  if (word.find("#d+inf") != std::string_view::npos) return "infinity";
  if (size_t d = ExponentAt(word); d != std::string_view::npos) {
    std::string_view mantissa = word.substr(0, d);
    // No digits after the point ("1.D-20"): the mantissa is the whole number before it.
    if (mantissa.ends_with(kPoint)) mantissa.remove_suffix(kPoint.size());
    return RewordWord(mantissa, false, false) + ExponentWords(word.substr(d));
  }
  if (word.starts_with('.')) {
    size_t dots = word.find_first_not_of('.');
    if (dots == std::string_view::npos) return "";
    // A "." before digits is a decimal point; before anything else it is dropped.
    if (IsDigit(word[dots])) return SeparateMarks("point " + Fraction(word.substr(dots)));
    word.remove_prefix(dots);
  }
  std::string out = RewordPoint(word, nextIsZero);
  if (out == word) out = RewordZero(word);
  return SeparateMarks(out);
}

// A whole number of four or more digits with its thousands set apart ("1996" as "1,996"), so
// that it is heard as a number and never as a year. Digits joined to a letter, a "," or a
// "." (no whole number of their own) and runs with leading zeros stay as they are.
std::string GroupThousands(std::string_view piece) {
  std::string out;
  for (size_t i = 0; i < piece.size();) {
    size_t end = i;
    while (end < piece.size() && IsDigit(piece[end])) ++end;
    if (end == i) {
      out += piece[i++];
      continue;
    }
    auto joins = [](char c) { return IsLetter(c) || c == ',' || c == '.'; };
    bool whole = (i == 0 || !joins(piece[i - 1])) && (end == piece.size() || !joins(piece[end]) || ClosesWord(piece.substr(end)));
    std::string_view digits = piece.substr(i, end - i);
    if (!whole || digits.size() < 4 || digits.front() == '0') {
      out += digits;
    } else {
      for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
      }
    }
    i = end;
  }
  return out;
}

}  // namespace

bool IsBlockEnd(std::string_view received) {
  std::vector<std::string_view> words = SplitWords(received);
  return words.size() == 1 && words[0] == ".";
}

std::string SpokenWording(std::string_view received) {
  std::string out;
  std::vector<std::string_view> words = SplitWords(received);
  for (size_t i = 0; i < words.size(); ++i) {
    bool nextIsZero = i + 1 < words.size() && words[i + 1].starts_with(kZero);
    std::string spoken = RewordWord(words[i], i == 0, nextIsZero);
    for (std::string_view piece : SplitWords(spoken)) {
      if (!out.empty()) out += ' ';
      out += GroupThousands(piece);
    }
  }
  return out;
}

namespace {

struct MarkName {
  char mark;
  const char* name;
};

// The marks a prompt's answer may hold, by the names a screen reader gives them.
constexpr MarkName kMarkNames[] = {
    {'.', "point"},     {'-', "minus"},      {' ', "space"},         {'+', "plus"},        {',', "comma"},
    {';', "semicolon"}, {':', "colon"},      {'/', "slash"},         {'\\', "backslash"}, {'*', "star"},
    {'(', "left paren"}, {')', "right paren"}, {'"', "quote"},        {'\'', "apostrophe"}, {'!', "bang"},
    {'?', "question"},  {'%', "percent"},    {'#', "number"},        {'@', "at"},          {'&', "and"},
    {'=', "equals"},    {'_', "underline"},  {'$', "dollar"},        {'<', "less"},        {'>', "greater"},
    {'[', "left bracket"}, {']', "right bracket"}, {'{', "left brace"}, {'}', "right brace"}, {'^', "caret"},
    {'~', "tilde"},     {'`', "grave"},      {'|', "bar"},
};

}  // namespace

std::string TypedCharacterWording(std::uint8_t code) {
  const char c = static_cast<char>(code);
  if (IsDigit(c)) return std::string(1, c);
  if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
  if (c >= 'A' && c <= 'Z') return std::string(1, c);
  for (const MarkName& mark : kMarkNames)
    if (mark.mark == c) return mark.name;
  if (code < 32 || code == 127) return {};
  std::string text = PcToUtf8(std::string(1, c));
  return text == " " ? "space" : text;  // the PC's second blank
}
