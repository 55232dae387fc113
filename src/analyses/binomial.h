// Binomial expansion: the chance of at least k successes in n trials of probability one half.
#pragma once

struct BinomialState {
  double trials = 0;
  double successes = 0;
  double chance = 0;  // the result page's chance probability, for the pages of how it was found
};

// The upper tail, capped at probabilityCeiling; not-a-number where the sum has no meaning.
double ChanceProbability(double trials, double successes);
