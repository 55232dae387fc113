// The step loop, the main menu and the closing credits page.
#pragma once

#include <cstdint>
#include <string_view>

#include "display/line_output.h"
#include "display/step.h"
#include "pc/platform.h"

// The step that `next` names: the main menu or the exit screen where a dialogue leaves for
// them, nullptr where the program ends.
StepFn StepOf(Next next);
// Runs steps from `first` until one ends the program; a dialogue that leaves for the main
// menu or the exit screen goes there.
void RunSteps(Quilmor& q, Next first);

Next MainMenu(Quilmor& q);
Next ExitScreen(Quilmor& q);
// Draws credit line 1, 2 or 3 (0: the rule below them): capitals large in the line's colour.
void CreditsLine(Quilmor& q, int lineNumber, std::string_view text);
