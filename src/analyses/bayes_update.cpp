#include "analyses/bayes.h"

void AcceptPrior(BayesState& bayes, double value) {
  bayes.prior = value;
  bayes.priorComplement = 1.0 - bayes.prior;
}

bool BayesUpdate(BayesState& bayes) {
  const double weightCondition = bayes.prior * bayes.pSignIfCondition;
  const double weightOther = bayes.priorComplement * bayes.pSignIfOther;
  const double weightTotal = weightCondition + weightOther;
  if (weightTotal == 0) return false;
  bayes.prior = weightCondition / weightTotal;
  // The complement is the other weight's share, carried on; it is not 1 - prior.
  bayes.priorComplement = weightOther / weightTotal;
  return true;
}
