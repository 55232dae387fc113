#pragma once

#include <string>
#include <string_view>

// Lays a NumberText result into a picture mask ("#", ".", ",", leading "+", "$$", "**");
// a result that fits is padded to the mask's length; one that does not is "%" followed by the
// whole assembled text ("%1234.50" through "###.##", "%1.000" through ".###").
std::string FormatMask(std::string_view numberText, std::string_view mask);
