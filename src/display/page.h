// The page state, the glyph renderer and the dot plotter EGADOT: every character is drawn
// dot by dot from the 8 by 8 font, magnified by scaleX by scaleY.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/platform.h"

struct PageState {
  std::int16_t cursorX = 0;  // left edge of the next glyph, in screen dots
  std::int16_t cursorY = 0;  // top row of the next glyph
  std::int16_t scaleX = 0;   // dots per font column
  std::int16_t scaleY = 0;   // dots per font row
  std::int16_t savedScaleX = 0;
  std::int16_t savedScaleY = 0;
  std::int16_t lineHeight = 0;
  std::int16_t charGap = 0;  // extra dots the callers add after each glyph
  std::int16_t inkColour = 0;
  std::int16_t paperColour = 0;
  std::int16_t monochrome = 0;  // from the settings: non-zero and the ink operations change nothing
};

inline constexpr std::int16_t footLineY = 322;

// The page state's fields are 16-bit: cursor arithmetic wraps round as it would there.
constexpr std::int16_t Wrap16(long value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Sets one dot to colour AND 15. A dot outside the 640 by 350 page is not drawn.
void EGADOT(Canvas& canvas, std::int16_t x, std::int16_t y, std::int16_t colour);

// Draws the characters side by side from the cursor at the current scales and ink;
// cursorX moves 8 * scaleX per glyph (charGap is the caller's), cursorY ends where it began.
void DrawGlyphs(PageState& page, Canvas& canvas, std::string_view text);

void NextLine(PageState& page);
void NewPage(Platform& platform);
void UseRedInk(PageState& page);
void UseBlueInk(PageState& page);
void UseYellowInk(PageState& page);
void RestoreScale(PageState& page);
void UseFootScale(PageState& page);
