// Numbers as the texts that are shown and spoken, and typed text back to numbers.
#pragma once

#include <string>
#include <string_view>

// A sign position (blank or "-"), then a plain integer, a plain fraction without a leading
// zero, or an exponent form with "D"; at most 15 significant digits.
std::string NumberText(double x);

// The leading number of the text; 0 when it does not start with one. Never fails.
double TextNumber(std::string_view text);
