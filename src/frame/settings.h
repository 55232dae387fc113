// QUILMOR.DAT: two text lines, scaleX and scaleY, then voiceOn and monochrome.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct Settings {
  std::int16_t scaleX = 0;
  std::int16_t scaleY = 0;
  std::int16_t voiceOn = 0;     // only 1 turns speech on
  std::int16_t monochrome = 0;  // 0 colour, any other value monochrome
};

inline constexpr const char* kSettingsFile = "QUILMOR.DAT";

// Reads the first four fields of QUILMOR.DAT; what cannot be read is 0.
void LoadSettings(Files& files, Settings& settings);
