// A double's bits, the same in every build: the standard library's std::bit_cast where it has
// it, memcpy otherwise (the browser build's library lacks it).
#pragma once

#include <bit>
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

}  // namespace quil
