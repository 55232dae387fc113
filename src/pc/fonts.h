// The PC fonts, as data: row bytes top to bottom, bit 7 the leftmost column.
#pragma once

#include <cstdint>

// The 8 by 8 graphics font: codes 0 to 127 are the system ROM font, 128 to 255 the upper
// half of the PC character set. 8 bytes per code.
extern const std::uint8_t kRomFont8x8[256 * 8];
// The 8 by 14 font of the text console, codes 0 to 255. 14 bytes per code.
extern const std::uint8_t kConsoleFont8x14[256 * 14];
