// What a 2 by 2 table of counts gives beyond the chi-square result page: expected counts,
// the statistic with and without Yates' correction, Fisher's exact p and its mid-p, the odds
// ratio, relative risk and risk difference with their intervals, and the table read as a
// diagnostic test. Counts are at least 0 and no row or column total is 0.
#pragma once

#include <array>
#include <optional>

#include "analyses/figures.h"

// The four counts: a b on the top row, c d on the bottom row.
struct TwoByTwoCells {
  double a = 0, b = 0;
  double c = 0, d = 0;
};

// A figure and its 95% interval; either is empty where the counts leave it undefined.
struct Estimate {
  std::optional<double> value;
  std::optional<Interval> interval;
};

struct TableFigures {
  std::array<double, 4> expected{};  // in the order a b c d
  bool expectedBelowFive = false;
  double chiSquare = 0;  // Pearson's, no correction
  double chiSquareP = 1;
  double yates = 0;  // Yates' correction, the difference held at zero
  double yatesP = 1;
  bool wholeCounts = true;
  std::optional<double> fisherP;  // two-sided: every table no more likely than this one
  std::optional<double> midP;     // twice the smaller one-sided mid-p, at most 1
  Estimate oddsRatio;             // a d / b c, Woolf (logit) interval
  Estimate relativeRisk;          // first column, top row against bottom, log interval
  Estimate riskDifference;        // the same risks subtracted, Wald interval
};

// Top row: test positive; left column: condition present.
struct TestFigures {
  bool wholeCounts = true;
  Estimate sensitivity;  // a / (a + c), Clopper-Pearson interval
  Estimate specificity;  // d / (b + d)
  Estimate positivePredictive;  // a / (a + b)
  Estimate negativePredictive;  // d / (c + d)
  Estimate positiveLikelihood;  // sensitivity / (1 - specificity), log interval
  Estimate negativeLikelihood;  // (1 - sensitivity) / specificity, log interval
};

TableFigures DescribeTable(const TwoByTwoCells& cells);
TestFigures ReadAsTest(const TwoByTwoCells& cells);

// The two-sided Fisher p and mid-p of a table of whole counts, computed over the tables with
// the same margins.
struct ExactP {
  double fisher = 1;
  double mid = 1;
};
ExactP FisherExact(const TwoByTwoCells& cells);

// The upper tail of the chi-square distribution with one degree of freedom.
double ChiSquareUpperTail(double statistic);
