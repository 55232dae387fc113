// The binomial dialogue: two explanatory pages, the number of trials and of successes, the
// chance probability in red, and the menu after it.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "analyses/binomial.h"
#include "analyses/prompt_steps.h"
#include "display/line_output.h"
#include "frame/menu.h"
#include "frame/quilmor.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {

using Lines = std::initializer_list<std::string_view>;

constexpr std::int16_t kKeyOne = 49;
constexpr std::int16_t kKeyTwo = 50;

// A refusal: its lines, then a key, then both numbers are asked again.
Next RefusalPage(Quilmor& q, Lines lines) {
  StartPage(q);
  SayLines(q, lines);
  SpeakStop(q);
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {AskTrials};
}

constexpr std::array<std::string_view, 6> kIntroFirst = {"The binomial expansion", "is a powerful tool for",
                                                         "clinical inference.  You", "enter the number of",
                                                         "trials.  Then enter", "number of successes."};
constexpr std::array<std::string_view, 4> kIntroSecond = {"The program calculates", "the odds of this",
                                                          "success rate by", "chance."};

struct IntroPage {
  std::span<const std::string_view> lines;
  Leave (*footPrompt)(Quilmor&);
};
constexpr std::array<IntroPage, 2> kIntroPages = {{{kIntroFirst, WaitAnyKey}, {kIntroSecond, WaitKeyOrMenu}}};

Next BinomialNextMenu(Quilmor& q) {
  StartPage(q);
  SayLines(q, {"Select:", "1: more binomial", "2: return to menu"});
  SpeakStop(q);
  for (;;) {
    switch (WaitForKey(q.platform)) {
      case kKeyOne:
        return {AskTrials};
      case kKeyTwo:
        return {MainMenu};
    }
  }
}

// The sum has no meaning for these numbers (see ChanceProbability).
Next NoResultError(Quilmor& q) { return RefusalPage(q, {"THESE NUMBERS GIVE", "NO RESULT.  TRY AGAIN."}); }

Next BinomialResult(Quilmor& q) {
  PageState& page = q.page;
  const BinomialState& binomial = q.binomial;
  NewPage(q.platform);  // the page stays empty while the sum runs
  const double result = ChanceProbability(binomial.trials, binomial.successes);
  if (!std::isfinite(result)) return {NoResultError};
  UseBlueInk(page);
  page.cursorX = 10;
  page.cursorY = 10;
  SayLine(q, "BINOMIAL EXPANSION");
  page.inkColour = 15;
  UseRedInk(page);
  page.cursorX = 10;
  page.cursorY = static_cast<std::int16_t>(page.cursorY + 2 * page.lineHeight);
  const std::string ofSuccesses = "Probability of" + NumberText(binomial.successes);
  const std::string inTrials = "successes in" + NumberText(binomial.trials);
  const std::string chance = "is " + FormatMask(NumberText(result), ".##");
  SayLines(q, {ofSuccesses, inTrials, "trials by chance"});
  SayLine(q, chance);
  SpeakStop(q);
  page.inkColour = 15;
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {BinomialNextMenu};
}

Next SuccessesError(Quilmor& q) {
  return RefusalPage(q, {"Number of Successes can", "not be more than number", "of trials.  Try again."});
}

Next AskSuccesses(Quilmor& q) {
  BinomialState& binomial = q.binomial;
  binomial.successes = AskNumber(q, {"Enter number", "of successes", "and press return."});
  if (binomial.successes > binomial.trials) return {SuccessesError};
  return {BinomialResult};
}

}  // namespace

Next BinomialIntro(Quilmor& q) {
  for (const IntroPage& intro : kIntroPages) {
    StartPage(q);
    SayLines(q, intro.lines);
    if (Leave leave = intro.footPrompt(q)) return *leave;
  }
  return {AskTrials};
}

Next AskTrials(Quilmor& q) {
  q.binomial.trials = AskNumber(q, {"Enter number of trials", "and press return."});
  return {AskSuccesses};
}
