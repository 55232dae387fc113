// The pages after a chi-square result: "3: more on this table" and "4: read as a test". Each
// paragraph (text for WrapLines, "\n" where a line must break) begins a page of its own.
#pragma once

#include <string>
#include <vector>

#include "analyses/figures.h"
#include "analyses/two_by_two.h"

// A chi-square statistic with two decimals, as the result page shows it ("0.79"), for any
// table of counts up to 32767: the statistic is at most the table's total.
std::string StatisticText(double statistic);
// Expected counts, the statistic without and with Yates' correction, Fisher's exact p and the
// mid-p, the odds ratio, relative risk and risk difference with their intervals.
std::vector<FigurePage> MoreOnTablePages(const TwoByTwoCells& cells);
// How the table is read as a test, then sensitivity, specificity, the predictive values and
// the likelihood ratios with their intervals.
std::vector<FigurePage> ReadAsTestPages(const TwoByTwoCells& cells);
