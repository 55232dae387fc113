// The steps of the binomial dialogue, in the order it runs them.
#pragma once

#include <vector>

#include "analyses/binomial.h"
#include "analyses/figures.h"
#include "display/step.h"

Next BinomialIntro(Quilmor& q);  // main menu key 2
Next AskTrials(Quilmor& q);      // main menu key @, key 1 after a result, and after a refusal
Next AskSuccesses(Quilmor& q);
Next SuccessesError(Quilmor& q);  // more successes than trials
Next BinomialResult(Quilmor& q);
Next NoResultError(Quilmor& q);  // the sum has no meaning for these numbers
Next BinomialNextMenu(Quilmor& q);
Next BinomialHowFound(Quilmor& q);  // key 3 after a result, then the menu after it again

// The pages of how the result was found: the one-sided chance, the two-sided exact p, the 95
// percent interval and, for at most 30 trials, the count of outcomes; or, for numbers the
// exact test cannot take, one page that says what it needs.
std::vector<FigurePage> BinomialFoundPages(const BinomialState& binomial);
