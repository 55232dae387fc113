/*
 * Converts the canvas's palette indexes to RGB one row at a time and streams them through libpng,
 * whose errors jump back to the setjmp and on to the cleanup.
 */
#include "platform/test/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool WriteCanvasPng(const Canvas& canvas, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(kCanvasWidth * 3);
  // Volatile because it changes after setjmp; a plain local would be indeterminate after a jump
  // back.
  volatile bool ok = false;
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, kCanvasWidth, kCanvasHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kCanvasHeight; ++y) {
      for (int x = 0; x < kCanvasWidth; ++x) {
        // Packed as 0xRRGGBB: 0x102030 gives the bytes 0x10, 0x20, 0x30.
        std::uint32_t rgb = kPalette[canvas.At(x, y)];
        row[x * 3] = static_cast<png_byte>(rgb >> 16);
        row[x * 3 + 1] = static_cast<png_byte>(rgb >> 8);
        row[x * 3 + 2] = static_cast<png_byte>(rgb);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so the file is closed even after a failure, and its final flush can fail
  // too.
  return std::fclose(file) == 0 && ok;
}
