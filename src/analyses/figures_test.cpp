// The number texts of the pages beyond the results, the Clopper-Pearson interval against
// R's, and the pages' layout at large print.
#include "analyses/figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analyses/quilmor.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/reference_figures.h"

namespace {

// Division by zero gives these two under IEEE arithmetic: a figure above 0 over 0 is infinity, 0
// over 0 is not-a-number.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// One row of a table: the value and the exact text expected for it. The loops stream the value
// after each check, so a failure names its row.
struct TextCase {
  double value;
  const char* text;
};

// ---- Number texts ---------------------------------------------------------------------

TEST(ProportionText, RoundsInTheResultsMaskWithoutAnOverflowMark) {
  // The double nearest 0.995 lies a little below it, so rounding the binary value would give
  // ".99"; "1.00" holds only when the decimal digits are rounded.
  const TextCase cases[] = {{0.375, ".38"},   {0.38095238095238, ".38"}, {0, ".00"},   {1, "1.00"},
                            {0.01, ".01"},    {0.99, ".99"},             {0.995, "1.00"}, {0.005, ".01"},
                            {0.0049, ".00"},  {probabilityCeiling, ".99"}, {-0.0, ".00"}, {1e-20, ".00"}};
  for (const TextCase& c : cases) EXPECT_EQ(ProportionText(c.value), c.text) << c.value;
  EXPECT_EQ(ProportionText(0.375, ".###"), ".375");
  EXPECT_EQ(ProportionText(1, ".###"), "1.000");
  // A mask without decimals still shows a digit for zero, and a tie goes up: 0.38 is "0", 0.5 is
  // "1".
  EXPECT_EQ(ProportionText(0.38, "##"), "0");
  EXPECT_EQ(ProportionText(0.5, "##"), "1");
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(ProportionText(-0.2, "##"), "0");
  EXPECT_EQ(ProportionText(-0.004), ".00");
}

TEST(RatioText, TwoDecimalsThenWholeNumbersFromOneHundred) {
  // The form follows the rounded value, not the raw one: 99.995 rounds to 100.00 and so is written
  // "100", and 9,999,999.5 rounds to ten million and so is "over". Below zero a tie moves away
  // from zero, -0.125 to "-.13".
  const TextCase cases[] = {{1.4, "1.40"},          {0.42857142857142855, ".43"}, {0.6, ".60"},
                            {0, ".00"},             {99.994, "99.99"},           {99.995, "100"},
                            {140, "140"},           {1024.4, "1,024"},           {1024.5, "1,025"},
                            {9'999'999.4, "9,999,999"}, {9'999'999.5, "over 9,999,999"}, {1e300, "over 9,999,999"},
                            {-0.125, "-.13"},       {-1e9, "under -9,999,999"}};
  for (const TextCase& c : cases) EXPECT_EQ(RatioText(c.value), c.text) << c.value;
}

TEST(RatioText, AValueWithoutAFiniteResultIsSaidInWords) {
  EXPECT_EQ(RatioText(kInfinity), "no finite ratio");
  EXPECT_EQ(RatioText(kNotANumber), "no finite ratio");
  // Minus infinity must get the words too, not the "under -9,999,999" of a finite value that is
  // too low.
  EXPECT_EQ(RatioText(-kInfinity), "no finite ratio");
  EXPECT_EQ(RatioText(0.6 / 0.0, "no finite odds"), "no finite odds");
}

TEST(PValueText, ThreeDecimalsAndBelowOneThousandthLessThan) {
  // The "<" is decided before rounding: 0.0009999 would round to ".001" but is still below it,
  // while 0.001 itself is shown as a figure.
  const TextCase cases[] = {{0.109375, ".109"}, {0.0546875, ".055"}, {0.001, ".001"}, {0.0009999, "< .001"},
                            {0, "< .001"},      {1e-300, "< .001"},  {1, "1.000"},    {0.9996, "1.000"},
                            {0.0019531250000000004, ".002"}};
  for (const TextCase& c : cases) EXPECT_EQ(PValueText(c.value), c.text) << c.value;
}

TEST(LimitText, ThreeDecimalsInTheProgramsStyle) {
  // Unlike a p value, a limit below .001 is simply rounded: 0.0004999 is ".000" and 0.0005 is
  // ".001".
  const TextCase cases[] = {{0.4439045376923586, ".444"}, {0.97478927367316659, ".975"}, {0, ".000"},
                            {1, "1.000"},                 {-0.125, "-.125"},            {-0.0001, ".000"},
                            {0.0004999, ".000"},          {0.0005, ".001"},             {2.5, "2.500"}};
  for (const TextCase& c : cases) EXPECT_EQ(LimitText(c.value), c.text) << c.value;
}

TEST(CountText, WholeNumbersWithTheirThousandsSetApart) {
  // 1,073,741,824 is 2^30, the number of outcomes of thirty two-way trials. 1e15 has to come out
  // in digits, without an exponent.
  const TextCase cases[] = {{56, "56"},   {0, "0"},          {1024, "1,024"}, {1073741824, "1,073,741,824"},
                            {999, "999"}, {1000, "1,000"},   {20.5, "21"},    {1'000'000, "1,000,000"}, {1e15, "1,000,000,000,000,000"}};
  for (const TextCase& c : cases) EXPECT_EQ(CountText(c.value), c.text) << c.value;
}

// Whatever the value, no text shows what a number that failed shows, nor runs past a line.
TEST(FigureTexts, NeverInfinityNotANumberOrAnOverflowMark) {
  const double values[] = {0, -0.0, 1e-320, 1e-300, 1e-16, 0.0004999, 0.5, 0.999999, 1, 99.999, 1e6,
                           1e12, 1e300, -1e300, -0.5, kInfinity, -kInfinity, kNotANumber};
  for (double value : values) {
    const std::string texts[] = {ProportionText(value), RatioText(value), PValueText(value), LimitText(value),
                                 RatioText(value, "no finite odds")};
    for (const std::string& text : texts) {
      EXPECT_EQ(text.find('%'), std::string::npos) << value << ": " << text;
      EXPECT_EQ(text.find("inf"), std::string::npos) << value << ": " << text;
      EXPECT_EQ(text.find("nan"), std::string::npos) << value << ": " << text;
      EXPECT_EQ(text.find('D'), std::string::npos) << value << ": " << text;
      // "under -9,999,999" is the longest of the fixed wordings here, at exactly 16 characters.
      EXPECT_LE(text.size(), 16u) << value << ": " << text;
    }
  }
}

// ---- The Clopper-Pearson interval against R's binom.test ------------------------------

TEST(ClopperPearson, EqualsRsIntervalInEveryShownDigit) {
  for (const ReferenceLine& r : ReferenceFigures("binomial")) {
    const double successes = r.Number("successes"), trials = r.Number("trials");
    const Interval interval = ClopperPearson(successes, trials);
    SCOPED_TRACE(r.Text("successes") + " of " + r.Text("trials"));
    EXPECT_EQ(LimitText(interval.lower), LimitText(r.Number("lower")));
    EXPECT_EQ(LimitText(interval.upper), LimitText(r.Number("upper")));
    // Far closer than the shown digits need, so no rounding boundary hides a fault; relative
    // too, so that a limit near 1e-9 is held to its digits as one near .5 is. (At 20 million
    // trials the incomplete beta function itself is good to about 1e-11 of a tail.)
    EXPECT_NEAR(interval.lower, r.Number("lower"), std::min(1e-12, 1e-9 * r.Number("lower")));
    // The two tolerances meet at a limit of .001: at .5 the bound is 1e-12, at 1e-9 it is 1e-18. A
    // reference limit of 0 leaves no tolerance, so the result must then be exactly 0.
    EXPECT_NEAR(interval.upper, r.Number("upper"), std::min(1e-12, 1e-9 * r.Number("upper")));
  }
}

TEST(ClopperPearson, NoIntervalForNumbersTheExactTestCannotTake) {
  // The pairs break one condition each: whole trials, whole successes, at least one trial,
  // successes not below 0 nor above the trials, and finite numbers.
  const double pairs[][2] = {{8, 10.5}, {7.5, 10}, {0, 0}, {-1, 10}, {11, 10}, {1, kInfinity}, {kNotANumber, 10}};
  for (const auto& pair : pairs) {
    const Interval interval = ClopperPearson(pair[0], pair[1]);
    // Not-a-number is unequal even to itself, so isnan has to be asked; an equality check would
    // fail.
    EXPECT_TRUE(std::isnan(interval.lower) && std::isnan(interval.upper)) << pair[0] << " of " << pair[1];
  }
}

TEST(ClopperPearson, TheConfidenceWidensTheInterval) {
  // Eight of ten keeps both limits strictly between 0 and 1, so both can move. With ten of ten the
  // upper limit is 1 at every confidence and the strict comparison would fail.
  const Interval ninety = ClopperPearson(8, 10, 0.90), ninetyNine = ClopperPearson(8, 10, 0.99);
  EXPECT_LT(ninetyNine.lower, ninety.lower);
  EXPECT_GT(ninetyNine.upper, ninety.upper);
}

// ---- Lines and pages ------------------------------------------------------------------

std::string Joined(const std::vector<std::string>& lines) {
  // Undoes the wrapping only for text with single blanks, no "\n" and no word that was cut.
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
  return text;
}

TEST(WrapLines, BreaksAtBlanksIntoLinesThatFit) {
  // The first line is exactly 25 characters, so a full line is allowed; "show them have
  // generalized" would be 26, so the last word moves down.
  const std::string text = "so 1,029 of the 1,904 who show them have generalized pho__";
  const std::vector<std::string> lines = WrapLines(text);
  EXPECT_EQ(lines, (std::vector<std::string>{"so 1,029 of the 1,904 who", "show them have", "generalized pho__"}));
  EXPECT_EQ(Joined(lines), text);
}

TEST(WrapLines, KeepsLessThanWithItsFigureAndBreaksWhereTold) {
  // A "\n" wins over keeping "<" with its figure.
  EXPECT_EQ(WrapLines("the two-sided p is then <\n.001"), (std::vector<std::string>{"the two-sided p is then <", ".001"}));
  // "<" alone would still fit, at 23 characters, but with " .001" the line would reach 28, so both
  // move down together.
  EXPECT_EQ(WrapLines("so the two-sided p is < .001"), (std::vector<std::string>{"so the two-sided p is", "< .001"}));
  EXPECT_EQ(WrapLines("one\ntwo three"), (std::vector<std::string>{"one", "two three"}));
  // Empty text is one empty line, not an empty list.
  EXPECT_EQ(WrapLines(""), (std::vector<std::string>{""}));
}

TEST(WrapLines, CutsAWordLongerThanALine) {
  // The long word starts on a line of its own instead of filling up the one with "a"; its last 5
  // characters then share a line with "b".
  const std::string word(30, 'x');
  EXPECT_EQ(WrapLines("a " + word + " b"), (std::vector<std::string>{"a", std::string(25, 'x'), "xxxxx b"}));
}

TEST(LayOutPages, ParagraphsStayWholeOnAPageWhereTheyFit) {
  // The first two paragraphs take four lines; the third would make six, so it moves whole and the
  // fifth line stays unused.
  const std::vector<std::string> paragraphs = {"one\ntwo", "three\nfour", "five\nsix", "seven"};
  const std::vector<FigurePage> pages = LayOutPages(paragraphs);
  EXPECT_EQ(pages, (std::vector<FigurePage>{{"one", "two", "three", "four"}, {"five", "six", "seven"}}));
}

TEST(LayOutPages, AParagraphLongerThanAPageRunsOn) {
  // Seven lines cannot fit under "a", so the paragraph starts a new page and splits five and two.
  const std::vector<std::string> paragraphs = {"a", "1\n2\n3\n4\n5\n6\n7"};
  EXPECT_EQ(LayOutPages(paragraphs), (std::vector<FigurePage>{{"a"}, {"1", "2", "3", "4", "5"}, {"6", "7"}}));
}

// ---- The pages on the screen ----------------------------------------------------------

const std::vector<FigurePage> kPages = {{"1: how it was found", "odds .43 become .60"},
                                        {"WWWWWWWWWWWWWWWWWWWWWWWWW", "two", "three", "four", "five"}};
// Keeps its value from one run to the next, so a test that reads it must clear it first.
bool pagesDone = false;

// An empty Leave tests false and means every page was shown; otherwise its destination is passed
// on and pagesDone stays as it was.
Next ShowPages(Quilmor& q) {
  if (Leave leave = SayPages(q, kPages)) return *leave;
  pagesDone = true;
  return kProgramEnd;
}

TEST(SayPages, EachPageInWhiteWithItsFootPromptAtEveryPrintSize) {
  for (const PrintSize& print : kPrintSizes) {
    for (std::size_t shown = 0; shown < kPages.size(); ++shown) {
      SCOPED_TRACE(std::string(print.name) + " page " + std::to_string(shown + 1));
      Harness h;
      h.Start(print.Settings());
      // One key turns one page, so with as many keys as pages before it the script runs out while
      // the wanted page is still on the canvas.
      h.platform.Type(std::string(shown, 'x'));
      h.Run({ShowPages});
      const PageReader reader{h.platform.canvas, print};
      EXPECT_EQ(reader.Lines(0, static_cast<int>(kPages[shown].size())), kPages[shown]);
      EXPECT_EQ(reader.Foot(), "-anykey to continue-");
      EXPECT_EQ(h.q->page.inkColour, 15);
    }
  }
}

TEST(SayPages, GoesOnAfterTheLastPageAndTheSpaceBarLeavesForTheExitScreen) {
  Harness done;
  done.Start(kLarge.Settings());
  pagesDone = false;
  // Two pages take two keys: the second answers the last page's prompt, and only then does
  // SayPages return.
  done.platform.Type("xx");
  done.Run({ShowPages});
  EXPECT_TRUE(pagesDone);
  EXPECT_TRUE(done.ended);

  Harness left;
  left.Start(kLarge.Settings());
  pagesDone = false;
  left.platform.Type(" ");
  left.Run({ShowPages});
  EXPECT_FALSE(pagesDone);
  const PageReader reader{left.platform.canvas, kLarge};
  EXPECT_NE(reader.Line(0), "1: how it was found");  // the credits, not the page
}

TEST(SayPages, SpeaksEachLineWithVoiceOn) {
  Harness h;
  h.Start(kLarge.Settings(1));
  h.platform.Type("x");
  h.Run({ShowPages});
  const std::vector<std::string> spoken = h.Spoken();
  // Stops the test here if too little was spoken, before the list is indexed.
  ASSERT_GE(spoken.size(), 3u);
  EXPECT_EQ(spoken[0], "1: how it was found  \r\n");
  // These are the utterances as sent to the device: "point" is put before a "." that has no digit
  // in front, and the "." itself stays.
  EXPECT_EQ(spoken[1], "odds point.43 become point.60  \r\n");
}

}  // namespace
