// The exact binomial test of a success rate against one half, by the rules of R's
// binom.test, for the pages that show how a binomial result was found.
#pragma once

#include <cstdint>

// The most trials the exact test takes: every whole number up to it is held exactly.
inline constexpr double kMostExactTrials = 1e15;
// The most trials for which the outcomes are counted one by one (2^30 of them).
inline constexpr double kMostCountedTrials = 30;

// True for whole numbers of at least 1 trial, and of 0 to that many successes.
bool ExactTestApplies(double trials, double successes);
// The chance of at least `successes` in `trials` by chance alone.
double UpperTail(double trials, double successes);
// The two-sided p: the chance of every outcome no more likely than the one observed (with
// binom.test's allowance of one part in ten million for rounding).
double TwoSidedP(double trials, double successes);

// For at most 30 trials: the number of the 2^trials equally likely outcomes with at least
// `successes` successes, and the number no more likely than exactly `successes`.
std::uint64_t OutcomesAtLeast(int trials, int successes);
std::uint64_t OutcomesNoMoreLikely(int trials, int successes);
