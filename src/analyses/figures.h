// The figures that go further than the result pages, written as those pages write numbers,
// and the pages that say them. Decimal texts follow the program's style: rounded half up on
// the NumberText digits, as FormatMask rounds, and no "0" before the point (".38").
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/session.h"
#include "display/step.h"

// ---- Numbers as the pages show them --------------------------------------------------

// A probability in the mask of the result it goes with (".##" gives ".38"); 0 is ".00" and
// 1 "1.00", never a "%".
std::string ProportionText(double value, std::string_view mask = ".##");
// A ratio or odds: two decimals ("1.40", ".43"); from 100 up a whole number with its
// thousands set apart ("140", "1,024"); from ten million up "over 9,999,999". A value without
// a finite result (a zero divisor) is said in the given words.
std::string RatioText(double value, std::string_view noFiniteValue = "no finite ratio");
// A p value: three decimals (".109", "1.000"); below .001 "< .001".
std::string PValueText(double p);
// An interval limit, or another figure with three decimals: ".444", ".000", "1.000",
// "-.125".
std::string LimitText(double value);
// A count rounded to a whole number, its thousands set apart: "56", "1,024".
std::string CountText(double count);

// ---- Intervals ------------------------------------------------------------------------

struct Interval {
  double lower = 0;
  double upper = 0;
};
// The exact (Clopper-Pearson) interval of a success rate from whole numbers 0 <= successes
// <= trials, trials >= 1, at the given confidence; both limits not-a-number for other input.
Interval ClopperPearson(double successes, double trials, double confidence = 0.95);

// ---- Pages ----------------------------------------------------------------------------

// At large print a page holds five lines of 25 characters above its foot prompt.
inline constexpr std::size_t kFigureLineWidth = 25;
inline constexpr std::size_t kFigurePageLines = 5;

using FigurePage = std::vector<std::string>;

// The text broken at blanks into lines of at most 25 characters; "\n" breaks a line where it
// stands, a "<" stays with the word after it, and a word longer than a line is cut.
std::vector<std::string> WrapLines(std::string_view text);
// The paragraphs laid on pages of at most five lines: a paragraph that would not fit whole
// under the lines before it begins a new page, and one longer than a page runs on over pages.
std::vector<FigurePage> LayOutPages(std::span<const std::string> paragraphs);
// Each page in turn, in white from (10, 10), ending in "-anykey to continue-". Empty when
// every page was shown; otherwise where the space bar left to.
Leave SayPages(Session& q, std::span<const FigurePage> pages);
