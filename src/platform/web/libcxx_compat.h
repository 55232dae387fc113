// Stand-ins for the two C++20 pieces that the browser build's libc++ lacks: std::bit_cast
// and the floating-point std::to_chars with a format and a precision. Force-included into
// every file of the browser build only; the desktop build never sees this header.
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
To bit_cast(const From& from) noexcept {
  To to;
  memcpy(&to, &from, sizeof to);
  return to;
}
#endif

// The C library's "%.*e" and "%.*f" print the exact decimal expansion, correctly rounded,
// as the standard's to_chars does for a given precision.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  const int length = snprintf(nullptr, 0, pattern, precision, value);
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  string text(static_cast<size_t>(length) + 1, '\0');
  snprintf(text.data(), text.size(), pattern, precision, value);
  memcpy(first, text.data(), static_cast<size_t>(length));
  return {first + length, errc{}};
}

}  // namespace std
