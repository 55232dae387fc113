/*
 * Words the figures of a 2 by 2 table as paragraphs and lays them out as pages. Both page
 * functions take one path: the counts go to DescribeTable or ReadAsTest, small builders turn the
 * struct that comes back into a list of strings, and PagesOf lays out each string by itself. Empty
 * optionals in the struct steer the wording: a ratio without a value or interval becomes a phrase
 * about a zero count, and the exact figures are left out when a count is not whole.
 */
#include "analyses/two_by_two_pages.h"

#include <cctype>
#include <span>
#include <string_view>

#include "analyses/figures.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {

constexpr std::string_view kNotWhole = "The exact figures need\nwhole counts: these are\nnot all whole.";
// The leading line break puts the reason on its own line after the colon of "no finite ...:".
constexpr std::string_view kCountIsZero = "\na count is 0";

std::string IntervalText(const Interval& interval) {
  return LimitText(interval.lower) + " to " + LimitText(interval.upper);
}

// "<figure> <value>", its orientation, "<method>", "<lower> to <upper>"; where a zero count
// leaves the figure undefined it is said in words, and so is its interval.
std::string RatioParagraph(std::string_view figure, std::string_view orientation, std::string_view method,
                           std::string_view noValue, const Estimate& e) {
  // This test must come before *e.value is read below. noValue is a separate name because the
  // sentence needs "odds ratio" where the figure's own line says "Odds ratio ad/bc".
  if (!e.value) return "no finite " + std::string(noValue) + ":" + std::string(kCountIsZero) + std::string(orientation);
  std::string text = std::string(figure) + " " + RatioText(*e.value) + std::string(orientation) + "\n";
  text += method;
  // A value can exist without an interval: with a = 0 the odds ratio is 0, but its logarithm, on
  // which the interval is built, does not exist.
  text += e.interval ? "\n" + IntervalText(*e.interval) : std::string(":\nnone, a count is 0");
  return text;
}

std::string ExpectedParagraph(const TableFigures& f) {
  // "and" between the two counts of a row, so that they are heard apart.
  std::string text = "Expected counts:\n" + RatioText(f.expected[0]) + " and " + RatioText(f.expected[1]) + "\n" +
                     RatioText(f.expected[2]) + " and " + RatioText(f.expected[3]);
  // The advice depends on whole counts because ExactParagraph is left out otherwise, and the
  // reader would be sent to a p that is not on the pages.
  if (f.expectedBelowFive && f.wholeCounts) text += "\nbelow 5: use the exact p";
  return text;
}

std::string StatisticParagraph(const TableFigures& f) {
  return "Chi square, no correction\n" + StatisticText(f.chiSquare) + ", p " + PValueText(f.chiSquareP) +
         "\nYates' correction held\nat 0: " + StatisticText(f.yates) + ", p " + PValueText(f.yatesP);
}

// Reads both optionals unchecked. The caller tests only fisherP, which is enough because
// DescribeTable sets fisherP and midP together.
std::string ExactParagraph(const TableFigures& f) {
  return "Fisher exact p " + PValueText(*f.fisherP) +
         "\ntwo-sided: tables no\nmore likely than this\nMid-p " + PValueText(*f.midP) +
         "\ntwice the smaller tail";
}

// "<figure> <value>", then its interval when the counts are whole.
std::string ProportionLines(std::string_view figure, const Estimate& e) {
  // The value is read unchecked because ReadAsTest fills it for each proportion; only the interval
  // depends on whole counts.
  std::string text = std::string(figure) + " " + LimitText(*e.value);
  if (e.interval) text += "\n" + IntervalText(*e.interval);
  return text;
}

std::string ProportionsParagraph(bool whole, std::string_view first, const Estimate& a, std::string_view second,
                                 const Estimate& b) {
  // The heading names the method of the intervals, so it goes when they do.
  std::string text = whole ? "Clopper-Pearson 95%\n" : "";
  return text + ProportionLines(first, a) + "\n" + ProportionLines(second, b);
}

// "<Figure> <value>\n<lower> to <upper>", or the figure said in words.
std::string LikelihoodLines(std::string_view figure, const Estimate& e) {
  if (!e.value) return "no finite " + std::string(figure) + ":" + std::string(kCountIsZero);
  std::string text = std::string(figure) + " " + RatioText(*e.value) + "\n";
  // Callers pass the name in lower case to suit "no finite positive LR"; here it starts a line and
  // takes a capital. The cast to unsigned char is needed because toupper is undefined for negative
  // char values.
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text + (e.interval ? IntervalText(*e.interval) : "no interval: a count is 0");
}

// Each paragraph begins a page; one longer than a page runs on over the next.
std::vector<FigurePage> PagesOf(const std::vector<std::string>& paragraphs) {
  std::vector<FigurePage> pages;
  for (const std::string& paragraph : paragraphs) {
    // A span of one paragraph makes each layout start afresh, so two short paragraphs never share
    // a page.
    const std::vector<FigurePage> laid = LayOutPages(std::span(&paragraph, 1));
    pages.insert(pages.end(), laid.begin(), laid.end());
  }
  return pages;
}

std::vector<std::string> MoreOnTableParagraphs(const TwoByTwoCells& cells) {
  const TableFigures f = DescribeTable(cells);
  std::vector<std::string> paragraphs;
  if (!f.wholeCounts) paragraphs.emplace_back(kNotWhole);
  paragraphs.push_back(ExpectedParagraph(f));
  paragraphs.push_back(StatisticParagraph(f));
  if (f.fisherP) paragraphs.push_back(ExactParagraph(f));
  paragraphs.push_back(RatioParagraph("Odds ratio ad/bc", "", "Woolf 95% interval", "odds ratio", f.oddsRatio));
  paragraphs.push_back(RatioParagraph("Relative risk", "\nleft column, top row\nagainst bottom row",
                                      "log 95% interval", "relative risk", f.relativeRisk));
  // Both optionals are read unchecked below: DescribeTable sets the difference and its interval
  // for any counts, since neither divides by a single cell.
  const Estimate& d = f.riskDifference;
  paragraphs.push_back("Risk difference " + LimitText(*d.value) + "\nleft column, top row\nminus bottom row" +
                       "\nWald 95% interval\n" + IntervalText(*d.interval));
  return paragraphs;
}

std::vector<std::string> ReadAsTestParagraphs(const TwoByTwoCells& cells) {
  const TestFigures f = ReadAsTest(cells);
  std::vector<std::string> paragraphs = {
      "Read as a test:\ntop row: test positive,\nbottom row: negative;\nleft column: condition\npresent, right: absent."};
  if (!f.wholeCounts) paragraphs.emplace_back(kNotWhole);
  paragraphs.push_back(
      ProportionsParagraph(f.wholeCounts, "Sensitivity", f.sensitivity, "Specificity", f.specificity));
  paragraphs.push_back(ProportionsParagraph(f.wholeCounts, "Positive predictive", f.positivePredictive,
                                            "Negative predictive", f.negativePredictive));
  // Joined into one paragraph to share a page: the heading and two lines for each ratio make five
  // lines, also when a zero count is put in words.
  paragraphs.push_back("Log 95% intervals\n" + LikelihoodLines("positive LR", f.positiveLikelihood) + "\n" +
                       LikelihoodLines("negative LR", f.negativeLikelihood));
  return paragraphs;
}

}  // namespace

std::string StatisticText(double statistic) {
  std::string text = FormatMask(NumberText(statistic), "######.##");
  // Removes the blanks that pad the number on the left, so that "0.79" follows its label after a
  // single space.
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::vector<FigurePage> MoreOnTablePages(const TwoByTwoCells& cells) { return PagesOf(MoreOnTableParagraphs(cells)); }
std::vector<FigurePage> ReadAsTestPages(const TwoByTwoCells& cells) { return PagesOf(ReadAsTestParagraphs(cells)); }
