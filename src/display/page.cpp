#include "display/page.h"

#include <array>

#include "pc/fonts.h"

namespace {

// The glyph loop visits start, start + 1, ... start + count - 1 (16-bit, wrapping). For the
// screen coordinate `target`, the last visit that lands on it, or -1 when none does: with
// a scale above 8191 the visits wrap round and the last one is what stays on the screen.
long LastVisit(long start, long count, int target) {
  long base = (target - start) & 0xFFFF;
  if (base >= count) return -1;
  return base + (count - 1 - base) / 0x10000 * 0x10000;
}

// The screen coordinates below `limit` that the visits land on, each with its last visit.
struct Visit {
  int at;
  long visit;
};
struct Visits {
  std::array<Visit, kCanvasWidth> list;
  int count = 0;
  void Add(int at, long visit) { list[count++] = {at, visit}; }
  Visit* begin() { return list.data(); }
  Visit* end() { return list.data() + count; }
  const Visit* begin() const { return list.data(); }
  const Visit* end() const { return list.data() + count; }
};
Visits VisitsOnScreen(long start, long count, int limit) {
  Visits visits;
  if (count <= limit) {  // no visit repeats: follow them
    for (long i = 0; i < count; ++i) {
      int at = Wrap16(start + i);
      if (at >= 0 && at < limit) visits.Add(at, i);
    }
  } else {  // look up each coordinate of the screen
    for (int at = 0; at < limit; ++at)
      if (long i = LastVisit(start, count, at); i >= 0) visits.Add(at, i);
  }
  return visits;
}

void DrawGlyph(PageState& page, Canvas& canvas, std::uint8_t code) {
  const std::uint8_t* rows = &kRomFont8x8[code * 8];
  const long sx = page.scaleX, sy = page.scaleY;
  const long width = 8 * sx, height = 8 * sy;
  const bool drawn = sx > 0 && sy > 0;
  canvas.text.Add({.x = page.cursorX, .y = page.cursorY, .width = drawn ? static_cast<int>(width) : 0,
                   .height = drawn ? static_cast<int>(height) : 0, .ink = page.inkColour & 15, .code = code});
  if (drawn) {
    // Row by row, top to bottom, left to right, one plotter call per dot that lands on the
    // screen; dots beyond its edges are never drawn, so they are not visited.
    // Each column's font bit is found once a glyph, not once a dot.
    Visits columns = VisitsOnScreen(page.cursorX, width, kCanvasWidth);
    for (Visit& column : columns) column.visit = 0x80 >> (column.visit / sx);
    const std::int16_t ink = page.inkColour, paper = page.paperColour;
    for (Visit row : VisitsOnScreen(page.cursorY, height, kCanvasHeight)) {
      const std::uint8_t bits = rows[row.visit / sy];
      for (Visit column : columns)
        EGADOT(canvas, static_cast<std::int16_t>(column.at), static_cast<std::int16_t>(row.at),
               bits & column.visit ? ink : paper);
    }
  }
  // Where the cursor ends, as the dot loop leaves it for any scales.
  const long repeats = sy > 0 ? height : 0;
  const long drift = sx > 0 ? 0 : -width;  // each row repetition steps back 8 * scaleX
  page.cursorX = Wrap16(page.cursorX + repeats * drift + width);
  page.cursorY = Wrap16(page.cursorY + repeats - height);
}

}  // namespace

void EGADOT(Canvas& canvas, std::int16_t x, std::int16_t y, std::int16_t colour) { canvas.Set(x, y, colour & 15); }

void DrawGlyphs(PageState& page, Canvas& canvas, std::string_view text) {
  for (char c : text) DrawGlyph(page, canvas, static_cast<std::uint8_t>(c));
}

void NextLine(PageState& page) {
  page.cursorY = Wrap16(page.cursorY + page.lineHeight);
  page.cursorX = 10;
}

void NewPage(Platform& platform) { platform.SetGraphicsMode(); }

void UseRedInk(PageState& page) {
  if (page.monochrome == 0) page.inkColour = 4;
}

void UseBlueInk(PageState& page) {
  if (page.monochrome == 0) page.inkColour = 1;
}

void UseYellowInk(PageState& page) {
  if (page.monochrome == 0) page.inkColour = 14;
}

void RestoreScale(PageState& page) {
  page.scaleX = page.savedScaleX;
  page.scaleY = page.savedScaleY;
}

void UseFootScale(PageState& page) {
  if (page.scaleY == 6) {
    page.scaleX = 2;
    page.scaleY = 3;
  }
}
