/*
 * Asks for one line at the console and takes a single text or number from it. Both prompts go
 * through ReadPromptedLine and then TakeItem, and the number prompt passes its item on to
 * TextNumber, so unusable input yields 0.
 */
#include "numtext/prompt_input.h"

#include "numtext/number_text.h"
#include "pc/console.h"

namespace {

// "?" at the text cursor, then one typed line, the platform told what kind of answer it is.
std::string ReadPromptedLine(Platform& platform, ItemKind kind) {
  // Written first, so that the mark already stands before the cursor when the answer is announced.
  ConsoleWrite(platform, '?');
  platform.AnswerAwaited(kind == ItemKind::Number ? AnswerKind::Number : AnswerKind::Text);
  return ConsoleReadLine(platform, kMaxTypedCharacters);
}

}  // namespace

std::string TakeItem(std::string_view line, ItemKind kind) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  if (line[start] == '"') {
    const std::size_t close = line.find('"', start + 1);
    // Without a closing quote, npos as the length takes the rest of the line.
    return std::string(line.substr(start + 1, close == std::string_view::npos ? close : close - start - 1));
  }
  const std::size_t end = line.find_first_of(kind == ItemKind::Text ? "," : ", ", start);
  return std::string(line.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string PromptInputText(Platform& platform) {
  return TakeItem(ReadPromptedLine(platform, ItemKind::Text), ItemKind::Text);
}

double PromptInputNumber(Platform& platform) {
  return TextNumber(TakeItem(ReadPromptedLine(platform, ItemKind::Number), ItemKind::Number));
}
