// The Bayesian dialogue: eight explanatory pages, the prompts for the condition, the
// initial probability and each sign, the result page and the menu after it.
#include "analyses/bayes_dialogue.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "display/line_output.h"
#include "frame/menu.h"
#include "frame/quilmor.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"
#include "numtext/prompt_input.h"

namespace {

using Lines = std::initializer_list<std::string_view>;

constexpr std::size_t kShortenFrom = 18;
constexpr std::size_t kShortenedKeep = 15;

// The explanatory pages, each a list of lines.
const std::array<Lines, 8> kIntroPages = {{
    {"Assume that about 30%", "of your clients have an", "anxiety disorder. This", "becomes your initial",
     "probability for a", "diagnosis."},
    {"You have a test report", "with scores found in 70%", "of clients with anxiety", "and 50% of clients with",
     "other conditions."},
    {"Combining the initial", "likelihood & test score", "results in probability", "for anxiety of .38."},
    {"You can continue adding", "data.  A new probability", "will be calculated after", "each entry."},
    {"You are first asked", "for the condition. You", "type the name, for", "example, anxiety, and",
     "then press return."},
    {"Then you enter your", "estimate of initial", "probability, a number", "between .01 and .99", "and press return."},
    {"Next you enter the name", "of the diagnostic sign,", "for example, MMPI score."},
    {"Finally, you enter the", "probability estimate of", "the sign if condition is", "present and probability",
     "of the sign if condition", "is not present."},
}};

void MoveCursor(PageState& page, int x, int y) {
  page.cursorX = static_cast<std::int16_t>(x);
  page.cursorY = static_cast<std::int16_t>(y);
}

// Explanatory, result, error and menu pages start at the top.
void StartPage(Quilmor& q) {
  NewPage(q.platform);
  MoveCursor(q.page, 10, 10);
}

// Prompt pages leave their first line empty.
void StartPromptPage(Quilmor& q) {
  NewPage(q.platform);
  MoveCursor(q.page, 10, 10 + q.page.lineHeight);
}

void SayLines(Quilmor& q, Lines lines) {
  for (std::string_view line : lines) {
    SayLine(q, line);
    NextLine(q.page);
  }
}

// The lines of a prompt page, then the cursor one empty line below them, where the answer
// is echoed.
void DrawPrompt(Quilmor& q, Lines lines) {
  StartPromptPage(q);
  SayLines(q, lines);
  MoveCursor(q.page, 10, q.page.cursorY + q.page.lineHeight);
}

void EchoAnswer(Quilmor& q, std::string_view echo) {
  SayLine(q, echo);
  SpeakStop(q);
  Pause(q);
}

std::string AskText(Quilmor& q, Lines lines) {
  DrawPrompt(q, lines);
  std::string answer = PromptInputText(q.platform);
  EchoAnswer(q, answer);
  return answer;
}

double AskNumber(Quilmor& q, Lines lines) {
  DrawPrompt(q, lines);
  const double answer = PromptInputNumber(q.platform);
  EchoAnswer(q, NumberText(answer));
  return answer;
}

// A short page that refuses what was typed; the space bar leaves for the exit screen.
Leave RefusalPage(Quilmor& q, Lines lines) {
  StartPage(q);
  SayLines(q, lines);
  return WaitAnyKey(q);
}

// A probability of the current sign, on a page that names the condition: empty when the
// value is accepted, else the step to run next.
Leave AskSignProbability(Quilmor& q, double& value, std::string_view firstLine, std::string_view isWhat,
                         std::string_view thirdLine, StepFn self) {
  const std::string nameLine = q.bayes.conditionName + std::string(isWhat);
  value = AskNumber(q, {firstLine, nameLine, thirdLine, "press return."});
  return CheckProbability(q, value, self);
}

}  // namespace

void ShortenConditionName(std::string& conditionName) {
  if (conditionName.size() >= kShortenFrom) conditionName = conditionName.substr(0, kShortenedKeep) + "__";
}

Leave CheckProbability(Quilmor& q, double value, StepFn repeat) {
  if (value >= 0 && value <= probabilityCeiling) return {};
  if (Leave leave = RefusalPage(q, {"THE PROBABILITY MUST BE", "BETWEEN .00 AND .99."})) return leave;
  return Next{repeat};
}

Next BayesIntro(Quilmor& q) {
  for (std::size_t i = 0; i < kIntroPages.size(); ++i) {
    StartPage(q);
    SayLines(q, kIntroPages[i]);
    const bool last = i + 1 == kIntroPages.size();
    if (Leave leave = last ? WaitKeyOrMenu(q) : WaitAnyKey(q)) return *leave;
  }
  return {AskCondition};
}

Next AskCondition(Quilmor& q) {
  BayesState& bayes = q.bayes;
  bayes.signCount = 1;
  bayes.conditionName = AskText(q, {"Enter name of condition", "then press return."});
  ShortenConditionName(bayes.conditionName);
  return {AskPrior};
}

Next AskPrior(Quilmor& q) {
  BayesState& bayes = q.bayes;
  bayes.prior = AskNumber(q, {"Enter initial probability", "as decimal fraction", "and press return."});
  if (Leave refused = CheckProbability(q, bayes.prior, AskPrior)) return *refused;
  AcceptPrior(bayes, bayes.prior);
  return {AskSign};
}

Next AskSign(Quilmor& q) {
  BayesState& bayes = q.bayes;
  bayes.signNames[bayes.signCount] =
      AskText(q, {"Enter diagnostic sign", "(test, symptom, etc.)", "and press return."});
  return {AskSignIfCondition};
}

Next AskSignIfCondition(Quilmor& q) {
  if (Leave refused = AskSignProbability(q, q.bayes.pSignIfCondition, "Enter sign probability if", " is the",
                                         "condition and", AskSignIfCondition))
    return *refused;
  return {AskSignIfOther};
}

Next AskSignIfOther(Quilmor& q) {
  BayesState& bayes = q.bayes;
  if (Leave refused = AskSignProbability(q, bayes.pSignIfOther, "Now enter probability if", " is not",
                                         "the condition and", AskSignIfOther))
    return *refused;
  if (BayesUpdate(bayes)) return {BayesResult};
  // Both weights are 0: there is nothing to divide, so the sign's probabilities are asked again.
  if (Leave leave = RefusalPage(q, {"THESE PROBABILITIES GIVE", "NO RESULT.  TRY AGAIN."})) return *leave;
  return {AskSignIfCondition};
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
  page.inkColour = 15;
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {BayesNextMenu};
}

Next BayesNextMenu(Quilmor& q) {
  BayesState& bayes = q.bayes;
  StartPage(q);
  SayLines(q, {"Select:", "1: more diagnostic signs", "2: new analysis", "3: return to menu"});
  SpeakStop(q);
  for (;;) {
    switch (WaitForKey(q.platform)) {
      case '1':
        if (bayes.signCount + 1 >= signLimit(q.page.scaleY)) return {BayesNextMenu};
        ++bayes.signCount;
        return {AskSign};
      case '2':
        return {AskCondition};
      case '3':
        return {MainMenu};
      default:
        break;
    }
  }
}
