// Reading QUILMOR.DAT: two text lines, scaleX and scaleY, then voiceOn and monochrome.
#pragma once

#include "display/session.h"
#include "pc/platform.h"

// Reads the first four fields of QUILMOR.DAT; what cannot be read is 0.
void LoadSettings(Files& files, Settings& settings);
