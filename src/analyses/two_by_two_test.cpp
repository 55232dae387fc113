#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "analyses/two_by_two.h"
#include "testing/reference_figures.h"

namespace {

// The cases of tests/reference/two_by_two.R, each with its counts and R's figures.
std::vector<ReferenceLine> Cases() { return ReferenceFigures("two_by_two", "two_by_two.txt"); }

TwoByTwoCells CellsOf(const ReferenceLine& r) { return {r.Number("a"), r.Number("b"), r.Number("c"), r.Number("d")}; }

// Every figure the pages show, by the name the R script gives it.
std::map<std::string, std::optional<double>> OurFigures(const TwoByTwoCells& cells) {
  const TableFigures t = DescribeTable(cells);
  const TestFigures test = ReadAsTest(cells);
  std::map<std::string, std::optional<double>> ours = {
      {"expected_a", t.expected[0]}, {"expected_b", t.expected[1]}, {"expected_c", t.expected[2]},
      {"expected_d", t.expected[3]}, {"chi_square", t.chiSquare},   {"chi_square_p", t.chiSquareP},
      {"yates", t.yates},           {"yates_p", t.yatesP},         {"fisher_p", t.fisherP},
      {"mid_p", t.midP},
  };
  const auto add = [&ours](const std::string& name, const Estimate& e) {
    ours[name] = e.value;
    ours[name + "_lower"] = e.interval ? std::optional(e.interval->lower) : std::nullopt;
    ours[name + "_upper"] = e.interval ? std::optional(e.interval->upper) : std::nullopt;
  };
  add("odds_ratio", t.oddsRatio);
  add("relative_risk", t.relativeRisk);
  add("risk_difference", t.riskDifference);
  add("sensitivity", test.sensitivity);
  add("specificity", test.specificity);
  add("positive_predictive", test.positivePredictive);
  add("negative_predictive", test.negativePredictive);
  add("positive_likelihood", test.positiveLikelihood);
  add("negative_likelihood", test.negativeLikelihood);
  return ours;
}

TEST(AgainstR, TheCasesAreThoseTheFiguresNeed) {
  std::vector<std::string> names;
  for (const ReferenceLine& r : Cases()) names.push_back(r.Text("case"));
  for (const char* needed : {"example", "strong", "small_expected", "zero_top_left", "zero_top_right", "largest",
                             "odds_below_one", "five_five_five_six"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;
  }
}

// Each figure is defined where R's is, and agrees with it far beyond the digits shown.
TEST(AgainstR, EveryFigureAgrees) {
  for (const ReferenceLine& r : Cases()) {
    SCOPED_TRACE(r.Text("case"));
    const auto ours = OurFigures(CellsOf(r));
    for (const auto& [figure, ourValue] : ours) {
      ASSERT_TRUE(r.Has(figure)) << figure;
      const bool defined = r.Text(figure) != "none";
      ASSERT_EQ(ourValue.has_value(), defined) << figure;
      if (!defined) continue;
      const double expected = r.Number(figure);
      EXPECT_NEAR(*ourValue, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << figure;
    }
    EXPECT_EQ(r.values.size(), ours.size() + 5) << "the case, its counts, and the figures";
  }
}

TEST(FisherExact, CountsTablesAsLikelyAsTheObservedWithinTheTolerance) {
  // A symmetric distribution: the mirrored table is as likely, so the p is twice one tail
  // and the two-sided p of the middle table is 1.
  const ExactP mirrored = FisherExact({3, 7, 7, 3});
  const ExactP mirror = FisherExact({7, 3, 3, 7});
  EXPECT_DOUBLE_EQ(mirrored.fisher, mirror.fisher);
  EXPECT_DOUBLE_EQ(FisherExact({5, 5, 5, 5}).fisher, 1);
}

TEST(FisherExact, TheSupportEndsAreIncluded) {
  // One count at each end of its range: the p is the probability of both extreme tables.
  const ExactP low = FisherExact({0, 5, 5, 0});
  EXPECT_NEAR(low.fisher, 2.0 / 252, 1e-15);  // 2 of the C(10,5) = 252 equally likely draws
  EXPECT_NEAR(low.mid, 1.0 / 252, 1e-15);
}

TEST(TableFigures, CountsNotWholeLeaveOutOnlyTheExactFigures) {
  const TwoByTwoCells cells{10.5, 20, 30, 40};
  const TableFigures t = DescribeTable(cells);
  EXPECT_FALSE(t.wholeCounts);
  EXPECT_FALSE(t.fisherP);
  EXPECT_FALSE(t.midP);
  EXPECT_TRUE(t.oddsRatio.interval);
  EXPECT_NEAR(*t.oddsRatio.value, 10.5 * 40 / 600, 1e-15);
  const TestFigures test = ReadAsTest(cells);
  EXPECT_FALSE(test.wholeCounts);
  EXPECT_TRUE(test.sensitivity.value);
  EXPECT_FALSE(test.sensitivity.interval);
  EXPECT_TRUE(test.positiveLikelihood.interval);
}

TEST(TableFigures, YatesIsHeldAtZeroWhereTheDifferenceIsBelowIt) {
  const TableFigures t = DescribeTable({5, 5, 5, 6});
  EXPECT_EQ(t.yates, 0);
  EXPECT_EQ(t.yatesP, 1);
  EXPECT_GT(t.chiSquare, 0);
}

}  // namespace
