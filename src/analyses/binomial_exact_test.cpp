// The exact binomial test and the pages of how a binomial result was found, against R's
// binom.test for the reference table's pairs.
#include "analyses/binomial_exact.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analyses/binomial.h"
#include "analyses/binomial_dialogue.h"
#include "analyses/figures.h"
#include "testing/reference_figures.h"

namespace {

// Joins the lines of all pages with single spaces, so that a phrase the layout broke over two
// lines or two pages can still be found as one string. No space is added while the text is empty.
std::string Joined(const std::vector<FigurePage>& pages) {
  std::string text;
  for (const FigurePage& page : pages)
    for (const std::string& line : page) text += (text.empty() ? "" : " ") + line;
  return text;
}

std::string Pair(const ReferenceLine& r) { return r.Text("successes") + " of " + r.Text("trials"); }

TEST(ExactBinomial, TailsAndTwoSidedPAreRsInEveryShownDigit) {
  for (const ReferenceLine& r : ReferenceFigures("binomial")) {
    SCOPED_TRACE(Pair(r));
    const double trials = r.Number("trials"), successes = r.Number("successes");
    // Ends the whole test at the first pair out of range, because the tails below build a binomial
    // distribution from these numbers and need a pair the exact test takes.
    ASSERT_TRUE(ExactTestApplies(trials, successes));
    const double upper = UpperTail(trials, successes), twoSided = TwoSidedP(trials, successes);
    // Compared as text, so a difference counts here only if it changes what PValueText shows.
    EXPECT_EQ(PValueText(upper), PValueText(r.Number("greater")));
    EXPECT_EQ(PValueText(twoSided), PValueText(r.Number("twosided")));
    // Far closer than the shown digits need.
    EXPECT_NEAR(upper, r.Number("greater"), 1e-10 + 1e-9 * r.Number("greater"));
    EXPECT_NEAR(twoSided, r.Number("twosided"), 1e-9);
  }
}

TEST(ExactBinomial, OutcomesCountedOneByOneAreRs) {
  for (const ReferenceLine& r : ReferenceFigures("binomial")) {
    if (!r.Has("count")) continue;
    SCOPED_TRACE(Pair(r));
    const int trials = static_cast<int>(r.Number("trials")), successes = static_cast<int>(r.Number("successes"));
    // A double holds whole numbers exactly up to 2^53, so counts of this size can be compared for
    // equality.
    EXPECT_EQ(static_cast<double>(OutcomesAtLeast(trials, successes)), r.Number("count"));
    // The total must be 2^trials, such as 1,024 for 10 trials, since it divides the count below to
    // give a p.
    EXPECT_EQ(std::ldexp(1.0, trials), r.Number("total"));
    // Those no more likely than the one observed make up the two-sided p.
    EXPECT_EQ(PValueText(static_cast<double>(OutcomesNoMoreLikely(trials, successes)) / r.Number("total")),
              PValueText(r.Number("twosided")));
  }
}

TEST(ExactBinomial, TakesWholeNumbersOfAtLeastOneTrialOnly) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // Several refusals rest on a single condition: 0 of 0 fails only for having no trial, -1 of 10
  // only for the negative successes, 11 of 10 only for passing the trials, and 1e16 only for
  // passing the limit that 1e15 just meets.
  const struct {
    double trials, successes;
    bool applies;
  } cases[] = {{10, 8, true},      {1, 0, true},       {1, 1, true},   {2e7, 1e7, true}, {1e15, 1e15, true},
               {10.5, 8, false},   {10, 7.5, false},   {0, 0, false},  {-3, -5, false},  {10, -1, false},
               {10, 11, false},    {1e16, 1e16, false}, {kInfinity, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(ExactTestApplies(c.trials, c.successes), c.applies) << c.successes << " of " << c.trials;
}

TEST(BinomialFoundPages, SayRsFiguresInTheProgramsStyle) {
  for (const ReferenceLine& r : ReferenceFigures("binomial")) {
    SCOPED_TRACE(Pair(r));
    // The pages print the chance held in the state and do not work it out, so it has to be filled
    // in here.
    const BinomialState binomial{r.Number("trials"), r.Number("successes"),
                                 ChanceProbability(r.Number("trials"), r.Number("successes"))};
    const std::vector<FigurePage> pages = BinomialFoundPages(binomial);
    for (const FigurePage& page : pages) {
      // The layout's limits: at most 5 lines to a page and 25 characters to a line, however long
      // the numbers in the sentence are.
      EXPECT_LE(page.size(), 5u);
      for (const std::string& line : page) {
        EXPECT_LE(line.size(), 25u) << line;
        // The search is for bare letters, so a word that merely contains "inf" or "nan" would fail
        // here too.
        for (const char* never : {"%", "inf", "nan"}) EXPECT_EQ(line.find(never), std::string::npos) << line;
      }
    }
    const std::string text = Joined(pages);
    const std::string successes = CountText(r.Number("successes"));
    // The reference numbers pass through the same formatters as the pages, so this checks the
    // figures and the wording around them, not the formatters.
    const std::string expected[] = {
        successes + " or more successes in " + CountText(r.Number("trials")),
        "one-sided p " + PValueText(r.Number("greater")),
        "two-sided p " + PValueText(r.Number("twosided")),
        LimitText(r.Number("lower")) + " to " + LimitText(r.Number("upper")),
    };
    for (const std::string& figure : expected) EXPECT_NE(text.find(figure), std::string::npos) << figure << "\n" << text;
    const std::string counted = r.Has("count") ? CountText(r.Number("count")) + " of the " + CountText(r.Number("total")) +
                                                     " equally likely outcomes have " + successes + " or more successes"
                                               : "equally likely outcomes";
    // Works both ways: a pair with a count must show the full sentence, and a pair without one
    // must not mention equally likely outcomes at all.
    EXPECT_EQ(text.find(counted) != std::string::npos, r.Has("count")) << counted << "\n" << text;
  }
}

TEST(BinomialFoundPages, TheExampleOfEightInTen) {
  // Of 1,024 outcomes, 45 + 10 + 1 = 56 have 8, 9 or 10 successes, which gives .055. The outcomes
  // with 0, 1 or 2 successes mirror them, so 112 are no more likely than 8 successes, which gives
  // .109.
  const std::string text = Joined(BinomialFoundPages({10, 8, ChanceProbability(10, 8)}));
  EXPECT_EQ(text,
            "8 or more successes in 10 trials by chance: .05 one-sided p .055 "
            "On both sides, the outcomes no more likely than 8 successes give two-sided p .109 "
            "The success rate's 95 percent interval, by Clopper-Pearson: .444 to .975 "
            "56 of the 1,024 equally likely outcomes have 8 or more successes. "
            "112 of them are no more likely than 8 successes.");
}

TEST(BinomialFoundPages, NumbersTheExactTestCannotTakeGiveOnePageSayingSo) {
  // The chances given here are arbitrary, since the page that refuses a pair does not print them.
  const BinomialState pairs[] = {{10.5, 8, 0.04}, {0, 0, 0.99}, {-4, -6, 0.5}, {10, 7.5, 0.1}, {-0.5, -1, 0.99}};
  for (const BinomialState& binomial : pairs) {
    const std::vector<FigurePage> pages = BinomialFoundPages(binomial);
    ASSERT_EQ(pages.size(), 1u) << binomial.successes << " of " << binomial.trials;
    EXPECT_EQ(Joined(pages), "The exact test needs whole numbers: 1 trial or more, and 0 successes or more.");
  }
  // Whole numbers past the limit get a message of their own, because asking for whole numbers
  // would not explain the refusal.
  EXPECT_EQ(Joined(BinomialFoundPages({1e16, 1e16, 0})),
            "The exact test here takes at most 1,000,000,000,000,000 trials.");
}

TEST(BinomialFoundPages, OneTrialAndOneSuccessAreSaidInTheSingular) {
  const std::string text = Joined(BinomialFoundPages({1, 1, ChanceProbability(1, 1)}));
  // Only a bare count of one turns singular: "1 trial" and "1 success", but still "1 or more
  // successes".
  EXPECT_NE(text.find("1 or more successes in 1 trial by chance: .50"), std::string::npos) << text;
  EXPECT_NE(text.find("no more likely than 1 success give"), std::string::npos) << text;
  EXPECT_NE(text.find("1 of the 2 equally likely outcomes have 1 or more successes."), std::string::npos) << text;
}

}  // namespace
