// The whole program-wide state of QUILMOR, passed by reference to every procedure.
#pragma once

#include <cstdint>

#include "analyses/bayes.h"
#include "analyses/binomial.h"
#include "analyses/chi_square.h"
#include "display/page.h"
#include "frame/settings.h"
#include "frame/step.h"
#include "platform/platform.h"
#include "speech/speech.h"

struct Quilmor {
  explicit Quilmor(Platform& p) : platform(p) {}

  Platform& platform;
  Settings settings;
  PageState page;
  SpeechState speech;
  BayesState bayes;
  BinomialState binomial;
  ChiSquareState chiSquare;
  std::int16_t exitPasses = 0;  // the credits are drawn twice
};

// Reads the settings, sets up the page state and, with voice on, loads the dictionary.
void StartUp(Quilmor& q);
