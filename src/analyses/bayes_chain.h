// How a Bayesian result was found: each sign's likelihood ratio and odds, what its absence
// would have given, and the whole chain as counts of people.
#pragma once

#include <vector>

#include "analyses/bayes.h"

// One sign of the chain, with the probability of the condition before it as the dialogue had it.
struct SignFigures {
  double ratio = 0;       // P(sign | condition) / P(sign | not); +infinity for a zero divisor
  double oddsBefore = 0;  // prior / priorComplement before the sign
  double oddsAfter = 0;   // and after it
  double before = 0;      // the probability before the sign
  double after = 0;       // and after it
  double absentRatio = 0;    // (1 - P(sign | condition)) / (1 - P(sign | not))
  double afterIfAbsent = 0;  // the probability after the sign, had it been absent
};

// Signs 1 to signCount again from the initial probability, through AcceptPrior and
// BayesUpdate as the dialogue ran them, so that the last `after` is the result shown.
std::vector<SignFigures> SignChain(const BayesState& bayes);

// The chain in counts of people: of `people`, withCondition[0] have the condition and
// without[0] do not; withCondition[s] and without[s] of them show signs 1 to s.
struct NaturalFrequencies {
  double people = 0;  // a power of ten from 100 to 1,000,000
  bool rounded = false;  // no such power makes every count whole: the counts are rounded
  std::vector<double> withCondition;
  std::vector<double> without;
};

// The smallest power of ten from 100 to 1,000,000 that makes every count whole, the typed
// probabilities taken as the decimals they were typed as. Where none does, the counts are
// rounded, at the smallest of those powers whose counts still give the result shown (else
// 1,000,000).
NaturalFrequencies CountPeople(const BayesState& bayes);
