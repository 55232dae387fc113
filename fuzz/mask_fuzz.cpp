// FormatMask of any number text through any mask: the input is the number text, a line feed,
// then the mask. The result has the mask's length, or is the overflow mark and a longer text
// of bounded length, for the text as given and for the NumberText of what it reads as.
#include "fuzz_support.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {
bool FitsOrOverflows(const std::string& result, std::string_view numberText, std::string_view mask) {
  if (result.size() == mask.size() && !result.starts_with('%')) return true;
  // Digits, grouping commas, sign, "$", point: held by the exponent bound past any double's.
  const std::size_t bound = 2 * (mask.size() + numberText.size()) + 1000;
  return result.starts_with('%') && result.size() > mask.size() + 1 && result.size() < bound;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = InputBytes(data, size);
  const std::size_t split = std::min(input.find('\n'), input.size());
  const std::string_view numberText = input.substr(0, split);
  const std::string_view mask = input.substr(std::min(split + 1, input.size()));

  FuzzCheck(FitsOrOverflows(FormatMask(numberText, mask), numberText, mask),
            "the result is neither as wide as the mask nor a bounded overflow");
  const std::string again = NumberText(TextNumber(numberText));
  FuzzCheck(FitsOrOverflows(FormatMask(again, mask), again, mask),
            "the result of a NumberText is neither as wide as the mask nor a bounded overflow");
  return 0;
}
