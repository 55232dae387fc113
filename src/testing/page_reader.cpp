/*
 * Turns line numbers and a print size into canvas positions and lets TextAt match the glyphs
 * there.
 */
#include "testing/page_reader.h"

#include "display/page.h"
#include "testing/harness.h"
#include "testing/screen.h"

std::string PrintSize::Settings(int voiceOn, int monochrome) const { return SettingsText(sx, sy, voiceOn, monochrome); }

void PrintTo(const PrintSize& p, std::ostream* out) { *out << p.name; }

std::string PageReader::Line(int line, int ink) const {
  return TextAt(canvas, 10, print.LineY(line), print.sx, print.sy, print.Advance(), Ink(ink));
}

std::vector<std::string> PageReader::Lines(int first, int count, int ink) const {
  std::vector<std::string> lines;
  for (int line = first; line < first + count; ++line) lines.push_back(Line(line, ink));
  return lines;
}

std::string PageReader::Foot(int ink) const {
  // The row is footLineY, whatever the line height; at large print the step between glyphs is 8 *
  // 2 + 1 = 17 dots.
  return TextAt(canvas, 10, footLineY, print.footSx, print.footSy, 8 * print.footSx + 1, Ink(ink));
}
