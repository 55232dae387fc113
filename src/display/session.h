// What every page of QUILMOR is drawn and spoken with: the platform, the settings read at
// start, the page state and the speech state. Line output works on this alone.
#pragma once

#include <cstdint>

#include "display/page.h"
#include "pc/platform.h"
#include "speech/speech.h"

// The settings file: QUILSET writes it, QUILMOR reads it once at start.
inline constexpr const char* kSettingsFile = "QUILMOR.DAT";

// What QUILMOR.DAT holds: two text lines, scaleX and scaleY, then voiceOn and monochrome.
struct Settings {
  std::int16_t scaleX = 0;
  std::int16_t scaleY = 0;
  std::int16_t voiceOn = 0;     // only 1 turns speech on
  std::int16_t monochrome = 0;  // 0 colour, any other value monochrome
};

struct Session {
  explicit Session(Platform& p) : platform(p) {}

  Platform& platform;
  Settings settings;
  PageState page;
  SpeechState speech;
};
