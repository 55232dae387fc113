/*
 * Reads glyphs back by comparing cells dot by dot with the ROM font, counts dots by colour and
 * writes the canvas out as a PNG.
 */
#include "testing/screen.h"

#include <cstdlib>
#include <filesystem>

#include "pc/fonts.h"
#include "platform/test/png.h"

bool GlyphAt(const Canvas& canvas, int x, int y, int sx, int sy, std::uint8_t code, int ink, int paper) {
  const std::uint8_t* rows = &kRomFont8x8[code * 8];
  for (int dy = 0; dy < 8 * sy; ++dy)
    for (int dx = 0; dx < 8 * sx; ++dx) {
      // The font has one byte a row, its top bit leftmost; dividing by the scale repeats each font
      // dot, so at sx 2 the dots 6 and 7 both test 0x80 >> 3, or 0x10.
      bool set = rows[dy / sy] & (0x80 >> (dx / sx));
      if (canvas.At(x + dx, y + dy) != (set ? ink : paper)) return false;
    }
  return true;
}

std::string TextAt(const Canvas& canvas, int x, int y, int sx, int sy, int advance, int ink) {
  std::string text;
  for (int cx = x; cx + 8 * sx <= kCanvasWidth; cx += advance) {
    int found = -1;
    // The lowest matching code wins, so glyphs drawn alike under two codes read as the lower.
    for (int code = 32; code < 256 && found < 0; ++code)
      if (GlyphAt(canvas, cx, y, sx, sy, static_cast<std::uint8_t>(code), ink)) found = code;
    if (found < 0) break;
    text += static_cast<char>(found);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int LitDots(const Canvas& canvas) {
  int lit = 0;
  for (std::uint8_t dot : canvas.dots) lit += dot != 0;
  return lit;
}

int DotsOfColour(const Canvas& canvas, int colour) {
  int count = 0;
  for (std::uint8_t dot : canvas.dots) count += dot == colour;
  return count;
}

std::string SavePage(const Canvas& canvas, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(QUIL_BUILD_DIR) / "test-pages";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  std::string path = (folder / (name + ".png")).string();
  WriteCanvasPng(canvas, path);
  return path;
}
