// The page's text read back off the dots alone, for the tests: the lines of glyphs that stand
// on the canvas, in the 8 by 8 font at the scales the programs draw with, and in the console's
// 8 by 14 font on its grid of cells. An oracle independent of the text the programs record as
// they draw; no program links it.
#pragma once

#include <vector>

#include "pc/platform.h"

// The lines on the page, top to bottom, then left to right. Pieces of one line drawn at
// different scales (capitals larger than the small letters) are joined into one line. Dots that belong to no glyph
// are passed over; the work done on a page of such dots is bounded.
std::vector<PageLine> ReadPageLines(const Canvas& canvas);
