// Draws the programs' icon: the letter Q of the 8 by 8 font, magnified by a whole number so
// that its dots stay square, white on the page's blue, centred on a square of SIZE pixels.
// Usage: make_icon SIZE OUTPUT.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/fonts.h"

namespace {

constexpr unsigned char kLetter = 'Q';
constexpr std::uint8_t kInk[4] = {0xFF, 0xFF, 0xFF, 0xFF};    // colour 15
constexpr std::uint8_t kPaper[4] = {0x00, 0x00, 0xAA, 0xFF};  // colour 1

bool FontDot(int row, int column) { return (kRomFont8x8[kLetter * 8 + row] >> (7 - column)) & 1; }

std::vector<std::uint8_t> Draw(int size) {
  // A margin of about a tenth on each side; the smallest icons give the letter all they have.
  const int scale = size <= 16 ? size / 8 : size / 10;
  const int offset = (size - 8 * scale) / 2;
  std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int row = (y - offset) / scale, column = (x - offset) / scale;
      const bool ink = y >= offset && x >= offset && row < 8 && column < 8 && FontDot(row, column);
      const std::uint8_t* colour = ink ? kInk : kPaper;
      for (int i = 0; i < 4; ++i) rgba[(static_cast<size_t>(y) * size + x) * 4 + i] = colour[i];
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "usage: make_icon SIZE OUTPUT.png (SIZE 8 to 1024)\n");
    return 2;
  }
  const std::vector<std::uint8_t> rgba = Draw(size);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&image, argv[2], 0, rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "make_icon: %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
