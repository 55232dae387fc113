// The page's text read back off the canvas, for screen readers: the lines of glyphs that
// stand on it, in the 8 by 8 font at the scales the programs draw with, and in the
// console's 8 by 14 font on its grid of cells. Pure C++, so that it is tested off the browser.
#pragma once

#include <string>
#include <vector>

#include "pc/platform.h"

struct PageLine {
  int x = 0;             // left edge of the first glyph that is not a blank
  int y = 0;             // top row of the line's cells
  int width = 0;         // from x to the right edge of the last glyph
  int height = 0;        // of the cells
  bool console = false;  // in the console's font (typed echo)
  std::string text;      // PC character codes, no leading or trailing blanks
  bool operator==(const PageLine&) const = default;
};

// The lines on the page, top to bottom, then left to right. Pieces of one line drawn at
// different scales (capitals larger than the small letters) are joined into one line. Dots that belong to no glyph
// are passed over; the work done on a page of such dots is bounded.
std::vector<PageLine> ReadPageLines(const Canvas& canvas);
