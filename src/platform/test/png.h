#pragma once

#include <string>

#include "pc/platform.h"

// Writes the canvas as a 640 by 350 PNG in the display's palette. False when it cannot.
bool WriteCanvasPng(const Canvas& canvas, const std::string& path);
