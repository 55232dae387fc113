// A double's bits and its exact decimal text, the same in every build: the standard library's
// std::bit_cast and floating-point std::to_chars where it has them, memcpy and the C
// library's printf otherwise (the browser build's library lacks both).
#pragma once

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace quil {

// The bits of `from` read as a To of the same size, as std::bit_cast.
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// Writes `value` in scientific form with `precision` digits after the point, correctly
// rounded, from `first`; returns the end of the text, or `last` when it does not fit.
inline char* FormatScientific(char* first, char* last, double value, int precision) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
#else
  // "%.*e" prints the exact decimal expansion, correctly rounded, as to_chars does; it needs
  // room for its closing NUL as well.
  const int length = std::snprintf(first, static_cast<std::size_t>(last - first), "%.*e", precision, value);
  if (length < 0 || length >= last - first) return last;
  return first + length;
#endif
}

}  // namespace quil
