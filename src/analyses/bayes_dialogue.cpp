// The Bayesian dialogue: eight explanatory pages, the prompts for the condition, the
// initial probability and each sign, the result page and the menu after it.
#include "analyses/bayes_dialogue.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "analyses/dialogue_steps.h"
#include "analyses/quilmor.h"
#include "display/line_output.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"

namespace {

// A cut name has 17 characters, one under the limit, so shortening it again changes nothing.
constexpr std::size_t kShortenFrom = 18;
constexpr std::size_t kShortenedKeep = 15;

template <std::size_t N>
using Lines = std::array<std::string_view, N>;

constexpr Lines<6> kAssumePage = {"Assume that about 30%", "of your clients have an", "anxiety disorder. This",
                                  "becomes your initial", "probability for a", "diagnosis."};
constexpr Lines<5> kReportPage = {"You have a test report", "with scores found in 70%", "of clients with anxiety",
                                  "and 50% of clients with", "other conditions."};
// The .38 follows from the two pages before: .3 x .7 = .21 against .7 x .5 = .35, and .21 / .56 =
// .375.
constexpr Lines<4> kCombinePage = {"Combining the initial", "likelihood & test score", "results in probability",
                                   "for anxiety of .38."};
constexpr Lines<4> kContinuePage = {"You can continue adding", "data.  A new probability",
                                    "will be calculated after", "each entry."};
constexpr Lines<5> kConditionPage = {"You are first asked", "for the condition. You", "type the name, for",
                                     "example, anxiety, and", "then press return."};
constexpr Lines<5> kEstimatePage = {"Then you enter your", "estimate of initial", "probability, a number",
                                    "between .01 and .99", "and press return."};
constexpr Lines<3> kSignPage = {"Next you enter the name", "of the diagnostic sign,", "for example, MMPI score."};
constexpr Lines<6> kFinallyPage = {"Finally, you enter the", "probability estimate of", "the sign if condition is",
                                   "present and probability", "of the sign if condition", "is not present."};
constexpr std::array<ExplanatoryPage, 8> kExplanation = {{{kAssumePage}, {kReportPage}, {kCombinePage},
                                                          {kContinuePage}, {kConditionPage}, {kEstimatePage},
                                                          {kSignPage}, {kFinallyPage}}};

constexpr Lines<2> kProbabilityErrorLines = {"THE PROBABILITY MUST BE", "BETWEEN .00 AND .99."};
constexpr Lines<2> kNoResultLines = {"THESE PROBABILITIES GIVE", "NO RESULT.  TRY AGAIN."};

// A probability of the current sign, on a page that names the condition.
void AskSignProbability(Quilmor& q, double& value, std::string_view firstLine, std::string_view isWhat,
                         std::string_view thirdLine) {
  // The name has at most 17 characters and either ending adds 7, so this line stays within 24.
  const std::string nameLine = q.bayes.conditionName + std::string(isWhat);
  value = AskNumber(q, {firstLine, nameLine, thirdLine, "press return."});
}

}  // namespace

void ShortenConditionName(std::string& conditionName) {
  if (conditionName.size() >= kShortenFrom) conditionName = conditionName.substr(0, kShortenedKeep) + "__";
}

// A step is a plain function without further arguments, so the prompt to go back to is built in as
// a template argument and each prompt gets a refusal step of its own.
template <StepFn Ask>
Next ProbabilityError(Quilmor& q) {
  return RefusalPage(q, kProbabilityErrorLines, Ask);
}
// The header only declares the template, so other source files that use CheckProbability link to
// these; a further probability prompt needs its own line here.
template Next ProbabilityError<AskPrior>(Quilmor&);
template Next ProbabilityError<AskSignIfCondition>(Quilmor&);
template Next ProbabilityError<AskSignIfOther>(Quilmor&);

Next BayesIntro(Quilmor& q) { return ExplainPages(q, kExplanation, AskCondition); }

Next AskCondition(Quilmor& q) {
  BayesState& bayes = q.bayes;
  // Starting again at sign 1 is what discards an earlier analysis: the steps here read no slot
  // beyond signCount, and the old ones are overwritten as new signs come.
  bayes.signCount = 1;
  bayes.conditionName = AskText(q, {"Enter name of condition", "then press return."});
  ShortenConditionName(bayes.conditionName);
  return {AskPrior};
}

Next AskPrior(Quilmor& q) {
  BayesState& bayes = q.bayes;
  bayes.prior = AskNumber(q, {"Enter initial probability", "as decimal fraction", "and press return."});
  // The typed value is already in prior when it is checked, so a refused one stays there until the
  // prompt is answered again; initialPrior takes accepted values alone.
  if (Leave refused = CheckProbability<AskPrior>(bayes.prior)) return *refused;
  AcceptPrior(bayes, bayes.prior);
  // Kept apart because each update replaces prior with its result, and the account of how it was
  // found has to start from the value typed.
  bayes.initialPrior = bayes.prior;
  return {AskSign};
}

Next AskSign(Quilmor& q) {
  BayesState& bayes = q.bayes;
  bayes.signNames[bayes.signCount] =
      AskText(q, {"Enter diagnostic sign", "(test, symptom, etc.)", "and press return."});
  return {AskSignIfCondition};
}

Next AskSignIfCondition(Quilmor& q) {
  AskSignProbability(q, q.bayes.pSignIfCondition, "Enter sign probability if", " is the", "condition and");
  if (Leave refused = CheckProbability<AskSignIfCondition>(q.bayes.pSignIfCondition)) return *refused;
  return {AskSignIfOther};
}

Next AskSignIfOther(Quilmor& q) {
  BayesState& bayes = q.bayes;
  AskSignProbability(q, bayes.pSignIfOther, "Now enter probability if", " is not", "the condition and");
  if (Leave refused = CheckProbability<AskSignIfOther>(bayes.pSignIfOther)) return *refused;
  // The sign's probabilities are stored only once the update has succeeded, so the kept list holds
  // just what went into prior. With .3, .7 and .5 the weights are .21 and .35 and prior becomes
  // .375.
  if (BayesUpdate(bayes)) {
    bayes.signIfCondition[bayes.signCount] = bayes.pSignIfCondition;
    bayes.signIfOther[bayes.signCount] = bayes.pSignIfOther;
    return {BayesResult};
  }
  // Both weights are 0: there is nothing to divide, so the sign's probabilities are asked again.
  return RefusalPage(q, kNoResultLines, AskSignIfCondition);
}

Next BayesResult(Quilmor& q) {
  const BayesState& bayes = q.bayes;
  PageState& page = q.page;
  StartPage(q);
  SayLines(q, {"Considering prior and"});
  for (int s = 1; s < bayes.signCount; ++s) SayLines(q, {bayes.signNames[s] + " and"});
  SayLines(q, {bayes.signNames[bayes.signCount]});
  UseRedInk(page);
  SayLines(q, {"The probability for"});
  SayLine(q, bayes.conditionName + " is " + FormatMask(NumberText(bayes.prior), ".##"));
  SpeakStop(q);
  // Put back here so the red ends with the result lines.
  page.inkColour = 15;
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {BayesNextMenu};
}

Next BayesNextMenu(Quilmor& q) {
  BayesState& bayes = q.bayes;
  StartPage(q);
  SayLines(q, {"Select:", "1: more diagnostic signs", "2: new analysis", "3: return to menu", "4: how it was found"});
  SpeakStop(q);
  // Other keys are swallowed without drawing or speaking the menu again.
  for (;;) {
    switch (WaitForKey(q.platform)) {
      case kKeyOne:
        // The limit is one past the last sign that fits: at 5, a fourth sign is taken and a fifth
        // is not. The test comes before the increment, so a refusal leaves signCount as it was.
        if (bayes.signCount + 1 >= signLimit(q.page.scaleY)) return {BayesNextMenu};
        ++bayes.signCount;
        return {AskSign};
      case kKeyTwo:
        return {AskCondition};
      case kKeyThree:
        return kLeaveToMenu;
      case kKeyFour:
        return {BayesHowFound};
      default:
        break;
    }
  }
}
