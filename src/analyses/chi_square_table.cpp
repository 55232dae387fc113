#include <cmath>
#include <cstdint>
#include <string>

#include "analyses/chi_square.h"
#include "numtext/number_text.h"

namespace {

constexpr double kSmallestCount = -32768;
constexpr double kLargestCount = 32767;
// Any cell below this brings the continuity correction.
constexpr double kSmallCell = 10;

// The number collected in rowText as a 16-bit whole number, halves going to the even
// neighbour (the default rounding mode); rowText is emptied. A number that cannot be held
// gives 0 and is marked, so that the dialogue can refuse the table.
std::int16_t TakeRowNumber(ChiSquareState& chi) {
  const double rounded = std::nearbyint(TextNumber(chi.rowText));
  chi.rowText.clear();
  if (!(rounded >= kSmallestCount && rounded <= kLargestCount)) {
    chi.countOutOfRange = true;
    return 0;
  }
  return static_cast<std::int16_t>(rounded);
}

// |value| as the text of its digits read back: the sign character is dropped.
double AbsoluteThroughText(double value) {
  std::string text = NumberText(value);
  if (text.front() == '-') text.erase(0, 1);
  return TextNumber(text);
}

}  // namespace

void ParseRow(ChiSquareState& chi, std::string_view line) {
  std::size_t i = 0;
  for (; i < line.size() && line[i] != ' '; ++i) chi.rowText += line[i];
  chi.firstNumber = TakeRowNumber(chi);
  // The second part starts at the space itself; TextNumber skips it.
  for (std::size_t j = i; j < line.size(); ++j) chi.rowText += line[j];
  chi.secondNumber = TakeRowNumber(chi);
}

void ComputeChiSquare(ChiSquareTable& t) {
  t.total = t.a + t.b + t.c + t.d;
  const bool smallCell = t.a < kSmallCell || t.b < kSmallCell || t.c < kSmallCell || t.d < kSmallCell;
  t.correction = smallCell ? t.total / 2 : 0;
  t.absDifference = AbsoluteThroughText(t.a * t.d - t.b * t.c);
  // Not clamped at zero: a difference below the correction is squared like any other.
  const double excess = t.absDifference - t.correction;
  t.chiSquare = excess * excess * t.total / ((t.b + t.d) * (t.a + t.c) * (t.c + t.d) * (t.a + t.b));
  t.pValue = ChiSquarePValue(t.chiSquare);
}
