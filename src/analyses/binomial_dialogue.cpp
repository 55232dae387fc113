// The binomial dialogue: two explanatory pages, the number of trials and of successes, the
// chance probability in red, and the menu after it.
#include "analyses/binomial_dialogue.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "analyses/dialogue_steps.h"
#include "analyses/quilmor.h"
#include "display/line_output.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {

// The array length is part of the type, so more strings than N do not compile, while fewer would
// leave empty lines at the end of the page.
template <std::size_t N>
using Lines = std::array<std::string_view, N>;

constexpr Lines<6> kToolPage = {"The binomial expansion", "is a powerful tool for", "clinical inference.  You",
                                "enter the number of", "trials.  Then enter", "number of successes."};
constexpr Lines<4> kOddsPage = {"The program calculates", "the odds of this", "success rate by", "chance."};
// The two pages differ in length and so in array type; ExplanatoryPage lets one array hold both.
constexpr std::array<ExplanatoryPage, 2> kExplanation = {{{kToolPage}, {kOddsPage}}};

constexpr Lines<3> kSuccessesErrorLines = {"Number of Successes can", "not be more than number",
                                           "of trials.  Try again."};
constexpr Lines<2> kNoResultLines = {"THESE NUMBERS GIVE", "NO RESULT.  TRY AGAIN."};

}  // namespace

Next BinomialIntro(Quilmor& q) { return ExplainPages(q, kExplanation, AskTrials); }

Next AskTrials(Quilmor& q) {
  q.binomial.trials = AskNumber(q, {"Enter number of trials", "and press return."});
  return {AskSuccesses};
}

Next AskSuccesses(Quilmor& q) {
  // Both counts are stored in q.binomial, where the result step and the page of how it was found
  // read them later.
  BinomialState& binomial = q.binomial;
  binomial.successes = AskNumber(q, {"Enter number", "of successes", "and press return."});
  // Equal numbers pass, and so do negative ones: 10 trials with -3 successes go on to the sum,
  // while -3 trials with -2 successes are refused.
  if (binomial.successes > binomial.trials) return {SuccessesError};
  return {BinomialResult};
}

// A refusal asks for both numbers again.
Next SuccessesError(Quilmor& q) { return RefusalPage(q, kSuccessesErrorLines, AskTrials, StopAfterLines::Yes); }

Next BinomialResult(Quilmor& q) {
  PageState& page = q.page;
  BinomialState& binomial = q.binomial;
  NewPage(q.platform);  // the page stays empty while the sum runs
  const double result = ChanceProbability(binomial.trials, binomial.successes);
  // The test comes before any drawing and before the store, so a refused pair leaves no title
  // behind and binomial.chance takes finite values alone.
  if (!std::isfinite(result)) return {NoResultError};
  binomial.chance = result;
  UseBlueInk(page);
  page.cursorX = 10;
  page.cursorY = 10;
  SayLine(q, "BINOMIAL EXPANSION");
  page.inkColour = 15;
  UseRedInk(page);
  page.cursorX = 10;
  // Two line heights down from the title leave one empty line between it and the red lines.
  page.cursorY = static_cast<std::int16_t>(page.cursorY + 2 * page.lineHeight);
  // No blank is written before the number, because NumberText brings its own in the sign's place:
  // 8 gives "Probability of 8", -3 gives "Probability of-3".
  const std::string ofSuccesses = "Probability of" + NumberText(binomial.successes);
  const std::string inTrials = "successes in" + NumberText(binomial.trials);
  // The mask keeps two decimals and no leading zero: 8 of 10 has the chance 56/1024 = .0547, shown
  // as "is .05".
  const std::string chance = "is " + FormatMask(NumberText(result), ".##");
  SayLines(q, {ofSuccesses, inTrials, "trials by chance"});
  SayLine(q, chance);
  SpeakStop(q);
  page.inkColour = 15;
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {BinomialNextMenu};
}

Next NoResultError(Quilmor& q) { return RefusalPage(q, kNoResultLines, AskTrials, StopAfterLines::Yes); }

Next BinomialNextMenu(Quilmor& q) {
  StartPage(q);
  SayLines(q, {"Select:", "1: more binomial", "2: return to menu", "3: how it was found"});
  SpeakStop(q);
  for (;;) {
    // A key without a case falls out of the switch and the loop waits again, so the page is
    // neither drawn nor spoken a second time.
    switch (WaitForKey(q.platform)) {
      case kKeyOne:
        return {AskTrials};
      case kKeyTwo:
        return kLeaveToMenu;
      case kKeyThree:
        return {BinomialHowFound};
    }
  }
}
