/*
 * Checks the worded pages in two ways. The PagesAgainstR tests run over the reference cases: they
 * pull the numbers out of the page text and compare them, in order, with R's figures passed
 * through the same formatting functions, then check page size and stray text. The remaining tests
 * use small fixed tables to pin exact page wording, the phrases for zero counts and the notice for
 * counts that are not whole. A change in the order or format of a figure on the pages has to be
 * matched in the two tables of names and formats below.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "analyses/figures.h"
#include "analyses/two_by_two_pages.h"
#include "testing/reference_figures.h"

namespace {

// The cases of tests/reference/two_by_two.R, each with its counts and R's figures.
std::vector<ReferenceLine> Cases() { return ReferenceFigures("two_by_two", "two_by_two.txt"); }

TwoByTwoCells CellsOf(const ReferenceLine& r) { return {r.Number("a"), r.Number("b"), r.Number("c"), r.Number("d")}; }

using Format = std::function<std::string(double)>;
const Format kRatio = [](double v) { return RatioText(v); };
const Format kLimit = LimitText;
const Format kP = PValueText;
const Format kStatistic = StatisticText;

// The figures the pages show, in the order they show them, each with how it is written. An
// interval's limits follow its figure.
const std::vector<std::pair<std::string, Format>> kMoreOnTable = {
    {"expected_a", kRatio}, {"expected_b", kRatio}, {"expected_c", kRatio}, {"expected_d", kRatio},
    {"chi_square", kStatistic}, {"chi_square_p", kP}, {"yates", kStatistic}, {"yates_p", kP},
    {"fisher_p", kP}, {"mid_p", kP},
    {"odds_ratio", kRatio}, {"odds_ratio_lower", kLimit}, {"odds_ratio_upper", kLimit},
    {"relative_risk", kRatio}, {"relative_risk_lower", kLimit}, {"relative_risk_upper", kLimit},
    {"risk_difference", kLimit}, {"risk_difference_lower", kLimit}, {"risk_difference_upper", kLimit},
};
// The order follows ReadAsTestParagraphs, and the formats follow its builders: proportions and all
// limits go through LimitText, the likelihood ratios themselves through RatioText. A mismatch in
// either shows up as a failed comparison.
const std::vector<std::pair<std::string, Format>> kReadAsTest = {
    {"sensitivity", kLimit}, {"sensitivity_lower", kLimit}, {"sensitivity_upper", kLimit},
    {"specificity", kLimit}, {"specificity_lower", kLimit}, {"specificity_upper", kLimit},
    {"positive_predictive", kLimit}, {"positive_predictive_lower", kLimit}, {"positive_predictive_upper", kLimit},
    {"negative_predictive", kLimit}, {"negative_predictive_lower", kLimit}, {"negative_predictive_upper", kLimit},
    {"positive_likelihood", kRatio}, {"positive_likelihood_lower", kLimit}, {"positive_likelihood_upper", kLimit},
    {"negative_likelihood", kRatio}, {"negative_likelihood_lower", kLimit}, {"negative_likelihood_upper", kLimit},
};

// The lines of the pages, one after another.
std::vector<std::string> PageLines(const std::vector<FigurePage>& pages) {
  std::vector<std::string> lines;
  for (const FigurePage& page : pages) lines.insert(lines.end(), page.begin(), page.end());
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The line break after each line keeps a number at the end of one line from running into the
  // start of the next.
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every figure on the lines, in order: the numbers that the page's own words hold ("95%",
// "held at 0", "a count is 0", "below 5") are left out.
std::vector<std::string> ShownFigures(std::string text) {
  // Only the phrase is cut, so the figure after it survives: "at 0: 0.45" leaves 0.45. These
  // phrases have to go before the search, or their digits would be taken for figures and shift the
  // whole list.
  for (const char* words : {"95%", "at 0:", "count is 0", "below 5"}) {
    for (std::size_t at; (at = text.find(words)) != std::string::npos;) text.erase(at, std::string(words).size());
  }
  // The alternatives cover a p too small to print, numbers with a leading digit and optional
  // thousands commas, decimals that start at the point, and the text for a value over the limit.
  // "-.300 to .109" gives "-.300" and ".109"; the hyphen in "Mid-p" is passed over because no
  // digit or point follows it.
  static const std::regex figure(R"(< \.001|-?[0-9][0-9,]*(\.[0-9]+)?|-?\.[0-9]+|over 9,999,999)");
  std::vector<std::string> figures;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), figure); it != std::sregex_iterator(); ++it) {
    figures.push_back(it->str());
  }
  return figures;
}

// R's figures written as the pages write them; those R leaves undefined are said in words.
std::vector<std::string> RFigures(const ReferenceLine& r, const std::vector<std::pair<std::string, Format>>& order) {
  std::vector<std::string> figures;
  for (const auto& [figure, format] : order) {
    // A figure marked "none" adds nothing here, just as its phrase on the page adds no number, so
    // the two lists stay in step. If the page did print a number for it, the lists would differ in
    // length.
    if (r.Text(figure) != "none") figures.push_back(format(r.Number(figure)));
  }
  return figures;
}

TEST(PagesAgainstR, EveryShownFigureIsRsRoundedTheSameWay) {
  for (const ReferenceLine& r : Cases()) {
    SCOPED_TRACE(r.Text("case"));
    const std::string more = Joined(PageLines(MoreOnTablePages(CellsOf(r))));
    // Comparing whole lists catches a missing, extra or swapped figure as well as a wrong one. The
    // page text is printed on failure, since the lists alone carry no labels.
    EXPECT_EQ(ShownFigures(more), RFigures(r, kMoreOnTable)) << more;
    const std::string test = Joined(PageLines(ReadAsTestPages(CellsOf(r))));
    EXPECT_EQ(ShownFigures(test), RFigures(r, kReadAsTest)) << test;
  }
}

TEST(PagesAgainstR, EveryPageFitsLargePrintAndShowsNoNonNumber) {
  for (const ReferenceLine& r : Cases()) {
    SCOPED_TRACE(r.Text("case"));
    for (const auto& pages : {MoreOnTablePages(CellsOf(r)), ReadAsTestPages(CellsOf(r))}) {
      for (const FigurePage& page : pages) {
        EXPECT_LE(page.size(), 5u);
        // Taken by value because "95%" is cut out of the line further down.
        for (std::string line : page) {
          EXPECT_LE(line.size(), 25u) << line;
          // The search is for pieces of text anywhere in the line, so page wording must avoid them
          // too; "no finite" passes because it does not contain "inf".
          for (const char* bad : {"inf", "nan", "INF", "NAN", "D+", "D-"}) {
            EXPECT_EQ(line.find(bad), std::string::npos) << line;
          }
          // One "95%" is allowed on a line; any percent sign left after that fails the test.
          if (const std::size_t at = line.find("95%"); at != std::string::npos) line.erase(at, 3);
          EXPECT_EQ(line.find('%'), std::string::npos) << line;
        }
      }
    }
  }
}

std::vector<std::string> MoreLines(const TwoByTwoCells& cells) { return PageLines(MoreOnTablePages(cells)); }
std::vector<std::string> TestLines(const TwoByTwoCells& cells) { return PageLines(ReadAsTestPages(cells)); }

// The whole line must match, so a line that wraps differently or carries extra text does not count
// as shown.
bool Shows(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// By hand: expected a is 30 x 40 / 100 = 12; the statistic is 100 x 200^2 / (30 x 70 x 40 x 60) =
// 0.79, and with 50 taken off the 200 it is 0.45. The odds ratio is 400 / 600 = .67, and the risks
// 10/30 and 30/70 give the ratio .78 and the difference -.095.
TEST(MoreOnTable, TheExampleTableReadsAsItsPagesSayIt) {
  const std::vector<FigurePage> pages = MoreOnTablePages({10, 20, 30, 40});
  const std::vector<FigurePage> expected = {
      {"Expected counts:", "12.00 and 18.00", "28.00 and 42.00"},
      {"Chi square, no correction", "0.79, p .373", "Yates' correction held", "at 0: 0.45, p .504"},
      {"Fisher exact p .504", "two-sided: tables no", "more likely than this", "Mid-p .386", "twice the smaller tail"},
      {"Odds ratio ad/bc .67", "Woolf 95% interval", ".273 to 1.631"},
      {"Relative risk .78", "left column, top row", "against bottom row", "log 95% interval", ".438 to 1.381"},
      {"Risk difference -.095", "left column, top row", "minus bottom row", "Wald 95% interval", "-.300 to .109"},
  };
  EXPECT_EQ(pages, expected);
}

// In the first table the expected count of a is 10 x 12 / 25 = 4.8, although the observed count
// that is lowest is 2; in the second the smallest expected count is 12.
TEST(MoreOnTable, AnExpectedCountBelowFiveSendsToTheExactP) {
  EXPECT_TRUE(Shows(MoreLines({2, 8, 10, 5}), "below 5: use the exact p"));
  EXPECT_FALSE(Shows(MoreLines({10, 20, 30, 40}), "below 5: use the exact p"));
}

TEST(MoreOnTable, AZeroCountIsSaidInWords) {
  // b is 0: the odds ratio has no finite value; a is 0: it is 0 with no interval.
  const std::vector<std::string> zeroB = MoreLines({12, 0, 5, 9});
  EXPECT_TRUE(Shows(zeroB, "no finite odds ratio:"));
  EXPECT_TRUE(Shows(zeroB, "a count is 0"));
  const std::vector<std::string> zeroA = MoreLines({0, 10, 8, 12});
  EXPECT_TRUE(Shows(zeroA, "Odds ratio ad/bc .00"));
  EXPECT_TRUE(Shows(zeroA, "none, a count is 0"));
  // With c = 0 the bottom row's risk is 0/12, which is the divisor of the relative risk.
  EXPECT_TRUE(Shows(MoreLines({5, 10, 0, 12}), "no finite relative risk:"));
}

// By hand: sensitivity 10/40, specificity 40/60, predictive values 10/30 and 40/70. The likelihood
// ratios are .25 / (20/60) = .75 and .75 / (40/60) = 1.125, shown as 1.13.
TEST(ReadAsTest, TheExampleTableReadsAsItsPagesSayIt) {
  const std::vector<FigurePage> pages = ReadAsTestPages({10, 20, 30, 40});
  const std::vector<FigurePage> expected = {
      {"Read as a test:", "top row: test positive,", "bottom row: negative;", "left column: condition",
       "present, right: absent."},
      {"Clopper-Pearson 95%", "Sensitivity .250", ".127 to .412", "Specificity .667", ".533 to .783"},
      {"Clopper-Pearson 95%", "Positive predictive .333", ".173 to .528", "Negative predictive .571",
       ".447 to .689"},
      {"Log 95% intervals", "Positive LR .75", ".393 to 1.430", "Negative LR 1.13", ".873 to 1.449"},
  };
  EXPECT_EQ(pages, expected);
}

// The positive ratio divides by b / (b + d) and the negative one by d / (b + d), so b = 0 and d =
// 0 each remove one of them. With a = 0 the positive ratio is 0 and keeps its value but has no
// interval.
TEST(ReadAsTest, AZeroCountIsSaidInWords) {
  const std::vector<std::string> zeroB = TestLines({12, 0, 5, 9});
  EXPECT_TRUE(Shows(zeroB, "no finite positive LR:"));
  const std::vector<std::string> zeroA = TestLines({0, 10, 8, 12});
  EXPECT_TRUE(Shows(zeroA, "Positive LR .00"));
  EXPECT_TRUE(Shows(zeroA, "no interval: a count is 0"));
  EXPECT_TRUE(Shows(TestLines({5, 10, 3, 0}), "no finite negative LR:"));
}

// One fractional count is enough to drop the exact figures for the whole table. The notice is
// found by its first line and must appear exactly once in each set of pages.
TEST(CountsNotWhole, OnePageSaysSoAndTheFiguresStillDefinedFollow) {
  const TwoByTwoCells cells{10.5, 20, 30, 40};
  for (const auto& pages : {MoreOnTablePages(cells), ReadAsTestPages(cells)}) {
    int notices = 0;
    for (const FigurePage& page : pages) {
      if (page.front() == "The exact figures need") {
        ++notices;
        EXPECT_EQ(page, (FigurePage{"The exact figures need", "whole counts: these are", "not all whole."}));
      }
    }
    EXPECT_EQ(notices, 1);
  }
  const std::vector<std::string> more = MoreLines(cells);
  EXPECT_FALSE(Shows(more, "Fisher exact p .504"));
  EXPECT_TRUE(Shows(more, "Odds ratio ad/bc .70"));  // 10.5 x 40 / 600
  const std::vector<std::string> test = TestLines(cells);
  EXPECT_FALSE(Shows(test, "Clopper-Pearson 95%"));
  EXPECT_TRUE(Shows(test, "Sensitivity .259"));  // 10.5 / 40.5
  // The log intervals need counts above zero, not whole ones, so they stay when the
  // Clopper-Pearson ones go.
  EXPECT_TRUE(Shows(test, "Log 95% intervals"));
}

}  // namespace
