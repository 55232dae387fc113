// Reading pages back off the canvas: which glyphs stand where, in which colours.
#pragma once

#include <cstdint>
#include <string>

#include "pc/platform.h"

// True when the cell at (x, y) shows the 8 by 8 glyph of `code` magnified by sx by sy,
// its set dots in `ink` and the others in `paper`.
bool GlyphAt(const Canvas& canvas, int x, int y, int sx, int sy, std::uint8_t code, int ink, int paper = 0);

// The text drawn from (x, y) at sx by sy with `advance` dots from glyph to glyph: each cell
// is matched against the font and the text ends at the first cell that is no glyph of the
// given ink on paper 0 (a blank cell is a blank). Trailing blanks are removed.
std::string TextAt(const Canvas& canvas, int x, int y, int sx, int sy, int advance, int ink);

// The number of dots that are not colour 0.
int LitDots(const Canvas& canvas);
// The number of dots of one colour.
int DotsOfColour(const Canvas& canvas, int colour);

// Saves the canvas as a PNG under the build folder's test-pages/ and returns its path, so
// that a person can look at a page a test did not like.
std::string SavePage(const Canvas& canvas, const std::string& name);
