// The three print sizes and reading a page's lines back off the canvas at one of them.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "pc/platform.h"

// A print size as QUILSET writes it, and where a page at that size puts its lines.
struct PrintSize {
  const char* name;
  int sx, sy;          // the glyph scales
  int lineHeight;      // from line to line
  int footSx, footSy;  // the foot prompt's scales (2 by 3 at large print)

  std::string Settings(int voiceOn = 0, int monochrome = 0) const;
  int Advance() const { return 8 * sx + 1; }  // a glyph and the gap after it
  int LineY(int line) const { return 10 + line * lineHeight; }  // line 0 at the top margin
};

inline constexpr PrintSize kSmall{"small", 1, 1, 15, 1, 1};
inline constexpr PrintSize kMedium{"medium", 2, 2, 20, 2, 2};
inline constexpr PrintSize kLarge{"large", 3, 6, 50, 2, 3};
inline constexpr std::array<PrintSize, 3> kPrintSizes = {kSmall, kMedium, kLarge};

void PrintTo(const PrintSize& p, std::ostream* out);

inline constexpr int kWhite = 15, kBlue = 1, kRed = 4, kYellow = 14;

// The lines of a page at one print size; on a monochrome page every ink reads as white.
struct PageReader {
  const Canvas& canvas;
  PrintSize print;
  bool monochrome = false;

  int Ink(int colour) const { return monochrome ? kWhite : colour; }
  // The text of line `line` (0 at the top margin) in one ink.
  std::string Line(int line, int ink = kWhite) const;
  std::vector<std::string> Lines(int first, int count, int ink = kWhite) const;
  // The foot prompt, in yellow at the foot scale.
  std::string Foot(int ink = kYellow) const;
};
