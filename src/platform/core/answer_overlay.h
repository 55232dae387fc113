// The answer being typed at a prompt, shown large: drawn over the presented page, never into
// the program's canvas.
#pragma once

#include <string_view>

#include "pc/platform.h"

// Paints `answer` (PC codes) in the 8 by 8 font at `place`, magnified by its scales, over
// `presented`: each glyph's whole cell, in the place's ink on black. An answer longer than
// the room to the page's right edge shows its last characters, so the one just typed is
// always seen. Nothing is painted when the place is not known.
void PaintAnswerOverlay(Canvas& presented, const TextPlace& place, std::string_view answer);
