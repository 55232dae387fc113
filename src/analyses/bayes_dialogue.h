// The steps of the Bayesian dialogue, in the order it runs them, and the check between them.
#pragma once

#include <string>
#include <vector>

#include "analyses/bayes.h"
#include "analyses/figures.h"
#include "display/step.h"

Next BayesIntro(Quilmor& q);  // main menu key 1
Next AskCondition(Quilmor& q);  // main menu key !, and key 2 after a result
Next AskPrior(Quilmor& q);
Next AskSign(Quilmor& q);
Next AskSignIfCondition(Quilmor& q);
Next AskSignIfOther(Quilmor& q);
Next BayesResult(Quilmor& q);
Next BayesNextMenu(Quilmor& q);
Next BayesHowFound(Quilmor& q);  // key 4 after a result, then the menu after it again

// The pages of how the result was found: each sign's likelihood ratio and odds, the sign
// absent, then the chain in counts of people.
std::vector<FigurePage> BayesFoundPages(const BayesState& bayes);

// A name of 18 or more characters becomes its first 15 and "__".
void ShortenConditionName(std::string& conditionName);

// The page that refuses a probability outside 0 to probabilityCeiling, then the prompt step
// `Ask` again, and only that one.
template <StepFn Ask>
Next ProbabilityError(Quilmor& q);

// Empty when 0 <= value <= probabilityCeiling; otherwise the ProbabilityError step that
// leads back to `Ask`.
template <StepFn Ask>
Leave CheckProbability(double value) {
  if (value >= 0 && value <= probabilityCeiling) return {};
  return Next{ProbabilityError<Ask>};
}
