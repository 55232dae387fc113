// Exact conversions between doubles and decimal digits, done in integers: no C library
// formatting or parsing, so that every build gives the same digits and the same doubles
// (the browser's C library does both through a slow software long double).
#pragma once

#include <cstdint>

// The first `count` (1 to 40) significant digits of the exact decimal value of `a` (positive
// and finite), cut off, not rounded, into `digits` ('0' to '9'); returns the decimal exponent
// of the first one: 0.38 gives "38000000000000000" and -1 for count 17, as its exact value is
// 0.38000000000000000444...
int ExactLeadingDigits(double a, char* digits, int count);

// The double nearest to digits * 10^exponent, ties to even; infinity past the largest double.
double NearestDouble(std::uint64_t digits, int exponent);
