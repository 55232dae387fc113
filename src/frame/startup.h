// QUILMOR's start-up.
#pragma once

#include "analyses/quilmor.h"

// Reads the settings, sets up the page state and, with voice on, loads the dictionary.
void StartUp(Quilmor& q);
