// The steps of the binomial dialogue, in the order it runs them.
#pragma once

#include "analyses/binomial.h"
#include "display/step.h"

Next BinomialIntro(Quilmor& q);  // main menu key 2
Next AskTrials(Quilmor& q);      // main menu key @, key 1 after a result, and after a refusal
Next AskSuccesses(Quilmor& q);
Next SuccessesError(Quilmor& q);  // more successes than trials
Next BinomialResult(Quilmor& q);
Next NoResultError(Quilmor& q);  // the sum has no meaning for these numbers
Next BinomialNextMenu(Quilmor& q);
