/*
 * Draws the end of a typed answer over a page, one opaque glyph cell after another, from a font of
 * eight bytes a glyph.
 */
#include "platform/core/answer_overlay.h"

#include <algorithm>
#include <cstdint>

#include "pc/fonts.h"

namespace {

void PaintGlyph(Canvas& canvas, const TextPlace& place, int left, std::uint8_t code) {
  const std::uint8_t* rows = &kRomFont8x8[code * 8];
  // At scale 2 with an advance of 17, the cell is 17 dots wide: dot 16 is column 8, past the
  // font's bits, so the gap is painted black too.
  const int width = std::max(place.advance, 8 * place.scaleX);
  for (int y = 0; y < 8 * place.scaleY; ++y) {
    const std::uint8_t bits = rows[y / place.scaleY];
    for (int x = 0; x < width; ++x) {
      const int column = x / place.scaleX;
      const bool ink = column < 8 && (bits & (0x80 >> column));
      canvas.Set(left + x, place.y + y, ink ? place.ink : 0);
    }
  }
}

}  // namespace

void PaintAnswerOverlay(Canvas& presented, const TextPlace& place, std::string_view answer) {
  if (!place.Known()) return;
  const int room = std::max(1, (kCanvasWidth - place.x) / place.advance);
  if (static_cast<int>(answer.size()) > room) answer.remove_prefix(answer.size() - room);
  for (std::size_t i = 0; i < answer.size(); ++i)
    PaintGlyph(presented, place, place.x + static_cast<int>(i) * place.advance, static_cast<std::uint8_t>(answer[i]));
}
