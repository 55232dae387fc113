#include "display/page.h"

#include "platform/fonts.h"

namespace {

// The page state's fields are 16-bit: cursor arithmetic wraps as it would there.
std::int16_t Wrap(long value) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF)); }

// The glyph loop visits start, start + 1, ... start + count - 1 (16-bit, wrapping). For the
// screen coordinate `target`, the last visit that lands on it, or -1 when none does: with
// a scale above 8191 the visits wrap round and the last one is what stays on the screen.
long LastVisit(long start, long count, int target) {
  long base = (target - start) & 0xFFFF;
  if (base >= count) return -1;
  return base + (count - 1 - base) / 0x10000 * 0x10000;
}

void DrawGlyph(PageState& page, Canvas& canvas, std::uint8_t code) {
  const std::uint8_t* rows = &kRomFont8x8[code * 8];
  const long sx = page.scaleX, sy = page.scaleY;
  const long width = 8 * sx, height = 8 * sy;
  if (sx > 0 && sy > 0) {
    // Row by row, top to bottom, left to right, one plotter call per dot that lands on the
    // screen; dots beyond its edges are never drawn, so they are not visited.
    for (int y = 0; y < kCanvasHeight; ++y) {
      long j = LastVisit(page.cursorY, height, y);
      if (j < 0) continue;
      std::uint8_t bits = rows[j / sy];
      for (int x = 0; x < kCanvasWidth; ++x) {
        long i = LastVisit(page.cursorX, width, x);
        if (i < 0) continue;
        bool set = bits & (0x80 >> (i / sx));
        EGADOT(canvas, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), set ? page.inkColour : page.paperColour);
      }
    }
  }
  // Where the cursor ends, as the dot loop leaves it for any scales.
  const long repeats = sy > 0 ? height : 0;
  const long drift = sx > 0 ? 0 : -width;  // each row repetition steps back 8 * scaleX
  page.cursorX = Wrap(page.cursorX + repeats * drift + width);
  page.cursorY = Wrap(page.cursorY + repeats - height);
}

}  // namespace

void EGADOT(Canvas& canvas, std::int16_t x, std::int16_t y, std::int16_t colour) { canvas.Set(x, y, colour & 15); }

void DrawGlyphs(PageState& page, Canvas& canvas, std::string_view text) {
  for (char c : text) DrawGlyph(page, canvas, static_cast<std::uint8_t>(c));
}

void NextLine(PageState& page) {
  page.cursorY = Wrap(page.cursorY + page.lineHeight);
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
