/*
 * Asks one question on a page of its own and returns the answer after showing and speaking it.
 * DrawPrompt must come first: its SkipLine sets the cursor and tells the platform that spot, where
 * EchoAnswer later draws.
 */
#include "analyses/prompt_steps.h"

#include "display/line_output.h"
#include "frame/quilmor.h"
#include "numtext/number_text.h"
#include "numtext/prompt_input.h"

namespace {

void DrawPrompt(Quilmor& q, std::initializer_list<std::string_view> lines) {
  StartPromptPage(q);
  SayLines(q, lines);
  SkipLine(q);
}

void EchoAnswer(Quilmor& q, std::string_view echo) {
  SayLine(q, echo);
  SpeakStop(q);
  Pause(q);
}

}  // namespace

std::string AskText(Quilmor& q, std::initializer_list<std::string_view> lines) {
  DrawPrompt(q, lines);
  std::string answer = PromptInputText(q.platform);
  EchoAnswer(q, answer);
  return answer;
}

double AskNumber(Quilmor& q, std::initializer_list<std::string_view> lines) {
  DrawPrompt(q, lines);
  const double answer = PromptInputNumber(q.platform);
  EchoAnswer(q, NumberText(answer));
  return answer;
}
