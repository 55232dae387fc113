// Bayesian inference: the probability of a condition revised sign by sign.
#pragma once

#include <array>
#include <cstdint>
#include <string>


struct BayesState {
  std::string conditionName;
  double prior = 0;
  double priorComplement = 0;  // carried from update to update, never recomputed from prior
  std::int16_t signCount = 0;
  std::array<std::string, 6> signNames;  // sign s in slot s
  double pSignIfCondition = 0;
  double pSignIfOther = 0;
  // What the analysis was given, kept for the pages that show how its result was found: the
  // accepted initial probability, and each sign's two probabilities in its slot.
  double initialPrior = 0;
  std::array<double, 6> signIfCondition{};
  std::array<double, 6> signIfOther{};
};

// 0.99 held in single precision, widened: the upper bound of typed probabilities.
inline constexpr double probabilityCeiling = static_cast<double>(0.99f);

void AcceptPrior(BayesState& bayes, double value);
// Revises prior and priorComplement by the current sign. When both weights are 0 there is
// no result: nothing is divided or changed, and it returns false.
bool BayesUpdate(BayesState& bayes);

// One above the most signs an analysis takes: 5, or 4 at the large print size (scaleY 6).
constexpr std::int16_t signLimit(std::int16_t scaleY) { return scaleY == 6 ? 4 : 5; }
