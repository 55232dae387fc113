// TextNumber of any text: it never fails and never gives not-a-number; blanks, TABs and
// line feeds in front change nothing, and a "-" in front of a number negates it.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "numtext/number_text.h"
#include "pc/double_bits.h"

namespace {
bool SameDouble(double a, double b) { return quil::BitCast<std::uint64_t>(a) == quil::BitCast<std::uint64_t>(b); }
bool StartsNumber(std::string_view text) { return !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.'); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = InputBytes(data, size);
  const double value = TextNumber(text);
  FuzzCheck(!std::isnan(value), "TextNumber gave not-a-number");
  FuzzCheck(SameDouble(TextNumber(" \t\n" + std::string(text)), value), "leading blanks changed the number");
  if (StartsNumber(text))
    FuzzCheck(SameDouble(TextNumber("-" + std::string(text)), -value), "a leading minus did not negate the number");
  return 0;
}
