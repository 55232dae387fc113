/*
 * Turns line output calls into whole dialogue pages and the foot prompt's verdict into the step to
 * run next. A filled Leave is returned at once, ahead of the step the caller passed in. The prompt
 * readers get only the platform, so the page cursor stays where SkipLine put it and the echo is
 * drawn there.
 */
#include "analyses/dialogue_steps.h"

#include "display/line_output.h"
#include "numtext/number_text.h"
#include "numtext/prompt_input.h"

namespace {

void DrawPrompt(Session& q, std::initializer_list<std::string_view> lines) {
  StartPromptPage(q);
  SayLines(q, lines);
  SkipLine(q);
}

void EchoAnswer(Session& q, std::string_view echo) {
  SayLine(q, echo);
  SpeakStop(q);
  Pause(q);
}

}  // namespace

Next ExplainPages(Session& q, std::span<const ExplanatoryPage> pages, StepFn next) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    StartPage(q);
    SayLines(q, pages[i].lines);
    if (pages[i].speakStop) SpeakStop(q);
    // With three pages the space bar leads to the exit screen on i = 0 and 1, and to the menu on i
    // = 2.
    const bool last = i + 1 == pages.size();
    if (Leave leave = last ? WaitKeyOrMenu(q) : WaitAnyKey(q)) return *leave;
  }
  return {next};
}

Next RefusalPage(Session& q, PageLines lines, StepFn back, StopAfterLines stop) {
  StartPage(q);
  SayLines(q, lines);
  if (stop == StopAfterLines::Yes) SpeakStop(q);
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {back};
}

std::string AskText(Session& q, std::initializer_list<std::string_view> lines) {
  DrawPrompt(q, lines);
  std::string answer = PromptInputText(q.platform);
  EchoAnswer(q, answer);
  return answer;
}

double AskNumber(Session& q, std::initializer_list<std::string_view> lines) {
  DrawPrompt(q, lines);
  const double answer = PromptInputNumber(q.platform);
  EchoAnswer(q, NumberText(answer));
  return answer;
}
