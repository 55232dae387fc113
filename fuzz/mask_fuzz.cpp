// FormatMask of any number text through any mask: the input is the number text, a line feed,
// then the mask. The result always has the mask's length, for the text as given and for the
// NumberText of what it reads as.
#include "fuzz_support.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = InputBytes(data, size);
  const std::size_t split = std::min(input.find('\n'), input.size());
  const std::string_view numberText = input.substr(0, split);
  const std::string_view mask = input.substr(std::min(split + 1, input.size()));

  FuzzCheck(FormatMask(numberText, mask).size() == mask.size(), "the result is not as wide as the mask");
  FuzzCheck(FormatMask(NumberText(TextNumber(numberText)), mask).size() == mask.size(),
            "the result of a NumberText is not as wide as the mask");
  return 0;
}
