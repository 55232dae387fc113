// ParseRow of any typed line: the first space splits it, each part reads as TextNumber
// rounded half to even, and a number that a count cannot hold is marked and gives 0.
#include <cmath>

#include "analyses/chi_square.h"
#include "fuzz_support.h"
#include "numtext/number_text.h"

namespace {

constexpr double kSmallestCount = -32768;
constexpr double kLargestCount = 32767;

// The part as a count, or false when it lies outside -32768 to 32767.
bool ExpectedCount(std::string_view part, double& count) {
  count = std::nearbyint(TextNumber(part));
  return count >= kSmallestCount && count <= kLargestCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = InputBytes(data, size);
  const std::size_t space = std::min(line.find(' '), line.size());
  double first = 0, second = 0;
  const bool firstFits = ExpectedCount(line.substr(0, space), first);
  const bool secondFits = ExpectedCount(line.substr(space), second);

  ChiSquareState chi;
  ParseRow(chi, line);
  FuzzCheck(chi.rowText.empty(), "rowText is not empty after ParseRow");
  FuzzCheck(chi.countOutOfRange == !(firstFits && secondFits), "a number outside -32768 to 32767 not marked");
  FuzzCheck(chi.firstNumber == (firstFits ? first : 0), "the first number is not its text rounded half to even");
  FuzzCheck(chi.secondNumber == (secondFits ? second : 0), "the second number is not its text rounded half to even");
  return 0;
}
