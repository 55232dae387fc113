#pragma once

#include <string>
#include <string_view>

// Lays a NumberText result into a picture mask ("#", ".", ",", leading "+", "$$", "**");
// the result has exactly the mask's length, "%" first when the number does not fit.
std::string FormatMask(std::string_view numberText, std::string_view mask);
