// The main menu, single-key reading and the closing credits page.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/step.h"
#include "platform/platform.h"

// 0 with no key waiting, 1 to 255 for a character, minus the scan code of an extended key.
std::int16_t ReadKey(Platform& platform);
// Calls ReadKey until it gives a key, waiting without spinning in between.
std::int16_t WaitForKey(Platform& platform);

Next MainMenu(Quilmor& q);
Next ExitScreen(Quilmor& q);
// Draws credit line 1, 2 or 3 (0: the rule below them): capitals large in the line's colour.
void CreditsLine(Quilmor& q, int lineNumber, std::string_view text);
