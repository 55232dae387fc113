// The steps of the Bayesian dialogue and the checks between them.
#pragma once

#include <cstdint>
#include <string>

#include "analyses/bayes.h"
#include "frame/step.h"

Next AskPrior(Quilmor& q);
Next AskSign(Quilmor& q);
Next AskSignIfCondition(Quilmor& q);
Next AskSignIfOther(Quilmor& q);
Next BayesResult(Quilmor& q);
Next BayesNextMenu(Quilmor& q);

// Empty when 0 <= value <= probabilityCeiling. Otherwise shows the error page and gives the
// step to run next: `repeat`, or the exit screen when the space bar ended that page.
Leave CheckProbability(Quilmor& q, double value, StepFn repeat);

// A name of 18 or more characters becomes its first 15 and "__".
void ShortenConditionName(std::string& conditionName);

// One above the most signs an analysis takes: 5, or 4 at the large print size (scaleY 6).
constexpr std::int16_t signLimit(std::int16_t scaleY) { return scaleY == 6 ? 4 : 5; }
