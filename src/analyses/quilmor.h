// The whole program-wide state of QUILMOR, passed by reference to every step: the session
// that pages are drawn and spoken with, and the state of each analysis.
#pragma once

#include <cstdint>

#include "analyses/bayes.h"
#include "analyses/binomial.h"
#include "analyses/chi_square.h"
#include "display/session.h"
#include "display/step.h"

struct Quilmor : Session {
  using Session::Session;

  BayesState bayes;
  BinomialState binomial;
  ChiSquareState chiSquare;
  std::int16_t exitPasses = 0;  // the credits are drawn twice
};
