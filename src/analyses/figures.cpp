#include "analyses/figures.h"

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/tools/toms748_solve.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "analyses/quiet_math.h"
#include "display/line_output.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kRatioWholeDigits = 3;  // whole numbers from 100 up
// The largest figure shown as a number: from ten million up it is "over 9,999,999".
constexpr double kShownBelow = 9'999'999.5;

std::string Trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// The value rounded to `decimals` places as FormatMask rounds it, without a "0" before the
// point: ".38", "1.40", "-.125".
std::string DecimalText(double value, int decimals) {
  if (std::fabs(value) >= kShownBelow) return value < 0 ? "under -9,999,999" : "over 9,999,999";
  std::string mask(12, '#');
  if (decimals > 0) mask += '.' + std::string(static_cast<std::size_t>(decimals), '#');
  std::string text = Trimmed(FormatMask(NumberText(value), mask));
  if (text[0] == '%') text.erase(0, 1);  // a value too large for the mask: its whole text
  if (decimals > 0) {
    const std::size_t zero = text.find("0.");
    if (zero == 0 || (zero == 1 && text[0] == '-')) text.erase(zero, 1);
  }
  // A negative value that rounds to zero is zero.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// The lines of one segment of text (no "\n" in it), broken at blanks.
void WrapSegment(std::string_view segment, std::vector<std::string>& lines) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < segment.size()) {
    const std::size_t end = std::min(segment.find(' ', at), segment.size());
    if (end > at) {
      std::string word(segment.substr(at, end - at));
      // "<" belongs to the figure after it.
      if (!words.empty() && words.back() == "<") words.back() += ' ' + word;
      else words.push_back(std::move(word));
    }
    at = end + 1;
  }
  std::string line;
  for (std::string& word : words) {
    while (word.size() > kFigureLineWidth) {  // a word too long for any line is cut
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.push_back(word.substr(0, kFigureLineWidth));
      word.erase(0, kFigureLineWidth);
    }
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= kFigureLineWidth) {
      line += ' ' + word;
    } else {
      lines.push_back(std::exchange(line, word));
    }
  }
  lines.push_back(line);
}

// The proportion in (0, 1) where `rising`, a tail probability less its bound that rises from
// below 0 at 0 to above 0 at 1, crosses 0. The interval's limits are the beta quantiles,
// found this way from the incomplete beta function alone, to 45 bits (about 3e-14 of the
// limit: the function itself is good to about 1e-10 of it at twenty million trials).
constexpr int kLimitBits = 45;
template <class Rising>
double ProportionWhere(Rising rising) {
  std::uintmax_t steps = 200;
  const auto [low, high] = boost::math::tools::toms748_solve(
      rising, 0.0, 1.0, rising(0.0), rising(1.0), boost::math::tools::eps_tolerance<double>(kLimitBits), steps, QuietMath());
  return low + (high - low) / 2;
}

}  // namespace

std::string ProportionText(double value, std::string_view mask) {
  const std::size_t point = mask.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mask.size() - point - 1);
  return DecimalText(value, decimals);
}

std::string RatioText(double value, std::string_view noFiniteValue) {
  if (!std::isfinite(value)) return std::string(noFiniteValue);
  // Whole from 100 up, as the value is shown: 99.995 is "100".
  const std::string twoDecimals = DecimalText(value, 2);
  if (twoDecimals.find('.') == std::string::npos) return twoDecimals;
  const std::size_t integerDigits = twoDecimals.find('.') - (twoDecimals[0] == '-' ? 1 : 0);
  return integerDigits >= kRatioWholeDigits ? CountText(value) : twoDecimals;
}

std::string PValueText(double p) {
  if (std::isnan(p)) return "no finite value";
  if (p < 0.001) return "< .001";
  return DecimalText(p, 3);
}

std::string LimitText(double value) {
  if (!std::isfinite(value)) return "no finite value";
  return DecimalText(value, 3);
}

std::string CountText(double count) {
  std::string text = Trimmed(FormatMask(NumberText(count), "#,#########################"));
  if (!text.empty() && text[0] == '%') text.erase(0, 1);  // too long for the mask: its whole text
  return text;
}

Interval ClopperPearson(double successes, double trials, double confidence) {
  const bool whole = successes == std::floor(successes) && trials == std::floor(trials);
  if (!whole || !std::isfinite(trials) || !(successes >= 0 && successes <= trials && trials >= 1) ||
      !(confidence > 0 && confidence < 1)) {
    return {kNotANumber, kNotANumber};
  }
  const double alpha = (1 - confidence) / 2;
  Interval interval{0, 1};
  if (successes > 0) {
    interval.lower = ProportionWhere(
        [&](double p) { return boost::math::ibeta(successes, trials - successes + 1, p, QuietMath()) - alpha; });
  }
  if (successes < trials) {
    interval.upper = ProportionWhere(
        [&](double p) { return alpha - boost::math::ibetac(successes + 1, trials - successes, p, QuietMath()); });
  }
  return interval;
}

std::vector<std::string> WrapLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    WrapSegment(text.substr(at, end - at), lines);
    if (end == text.size()) break;
    at = end + 1;
  }
  return lines;
}

std::vector<FigurePage> LayOutPages(std::span<const std::string> paragraphs) {
  std::vector<FigurePage> pages;
  for (const std::string& paragraph : paragraphs) {
    const std::vector<std::string> lines = WrapLines(paragraph);
    const bool fits = !pages.empty() && pages.back().size() + lines.size() <= kFigurePageLines;
    if (!fits) pages.emplace_back();
    for (const std::string& line : lines) {
      if (pages.back().size() == kFigurePageLines) pages.emplace_back();
      pages.back().push_back(line);
    }
  }
  return pages;
}

Leave SayPages(Session& q, std::span<const FigurePage> pages) {
  for (const FigurePage& page : pages) {
    StartPage(q);
    q.page.inkColour = 15;
    for (const std::string& line : page) SayLines(q, {line});
    if (Leave leave = WaitAnyKey(q)) return leave;
  }
  return {};
}
