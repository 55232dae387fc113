/*
 * Draws text lines glyph by glyph, collects the same characters for speech, and runs the foot
 * prompts that end a page. The drawing, voice and prompt functions share the cursor, ink and
 * scales in the session's PageState. SayLine leaves the cursor on its line, so callers follow it
 * with NextLine when they want a new one. The foot prompts go through SayLine too, then poll the
 * keyboard and turn the space bar into a Leave value.
 */
#include "display/line_output.h"

#include "speech/speech_device.h"

namespace {

constexpr int kPauseMilliseconds = 500;

// The first half of both foot prompts: the prompt line in yellow at the foot scale.
void FootPrompt(Session& q, std::string_view text) {
  PageState& page = q.page;
  UseYellowInk(page);
  UseFootScale(page);
  page.cursorX = 10;
  page.cursorY = footLineY;
  SayLine(q, text);
  NextLine(page);
  SpeakStop(q);
  // This takes the saved scales, not those in force on entry, so savedScaleX and savedScaleY must
  // already hold the page's ordinary scale.
  RestoreScale(page);
  // The ink ends at 15 whatever it was before the prompt, in monochrome too.
  page.inkColour = 15;
}

}  // namespace

std::int16_t ReadKey(Platform& platform) {
  int b = platform.ReadConsoleByte();
  if (b < 0) return 0;
  if (b > 0) return static_cast<std::int16_t>(b);
  // A zero byte announces an extended key whose scan code follows: 0 then 72 gives -72. If no
  // positive code follows, the result is 0, the same as no key.
  int scanCode = platform.ReadConsoleByte();
  return static_cast<std::int16_t>(scanCode > 0 ? -scanCode : 0);
}

std::int16_t WaitForKey(Platform& platform) {
  for (;;) {
    if (std::int16_t key = ReadKey(platform)) return key;
    platform.WaitForInput();
  }
}

void SayLine(Session& q, std::string_view text) {
  PageState& page = q.page;
  SpeechState& speech = q.speech;
  for (char c : text) {
    DrawGlyphs(page, q.platform.canvas, std::string_view(&c, 1));
    // DrawGlyphs moves only 8 * scaleX, so the gap is added here, once per character: scaleX 2 and
    // charGap 1 give 17 dots.
    page.cursorX = static_cast<std::int16_t>(page.cursorX + page.charGap);
    speech.collectedLine += c;
  }
  if (q.settings.voiceOn == 1) {
    PrepareSpeech(speech);
    speech.speechText += ' ';
    q.platform.Present();  // the whole line is seen as it is heard
    Speak(q.platform.files(), speech.speechText);
    speech.speechText.clear();
  }
  // Cleared with voice off as well, or the text would pile up from line to line.
  speech.collectedLine.clear();
}

void StartPage(Session& q) {
  NewPage(q.platform);
  q.page.cursorX = 10;
  q.page.cursorY = 10;
}

void StartPromptPage(Session& q) {
  NewPage(q.platform);
  q.page.cursorX = 10;
  q.page.cursorY = static_cast<std::int16_t>(10 + q.page.lineHeight);
}

void SayLines(Session& q, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    SayLine(q, line);
    NextLine(q.page);
  }
}

namespace {

// The platform is told where the next text goes (for a prompt's answer, where its echo
// will be drawn); nothing of the page changes.
void MarkNextText(Session& q) {
  const PageState& page = q.page;
  q.platform.nextText = {.x = page.cursorX, .y = page.cursorY, .scaleX = page.scaleX, .scaleY = page.scaleY,
                         .advance = 8 * page.scaleX + page.charGap, .ink = page.inkColour & 15};
}

}  // namespace

void SkipLine(Session& q) {
  q.page.cursorX = 10;
  q.page.cursorY = static_cast<std::int16_t>(q.page.cursorY + q.page.lineHeight);
  MarkNextText(q);
}

void SpeakStop(Session& q) { SpeakStop(q.platform.files(), q.speech.speechText, q.settings.voiceOn); }

Leave WaitAnyKey(Session& q) {
  FootPrompt(q, "-anykey to continue-");
  if (WaitForKey(q.platform) == kSpaceBar) return kLeaveToExitScreen;
  return {};
}

Leave WaitKeyOrMenu(Session& q) {
  FootPrompt(q, "-anykey continue: space bar menu-");
  std::int16_t key;
  for (;;) {
    q.page.inkColour = 15;
    if ((key = ReadKey(q.platform)) != 0) break;
    q.platform.WaitForInput();
  }
  if (key == kSpaceBar) return kLeaveToMenu;
  return {};
}

void Pause(Session& q) { q.platform.Delay(kPauseMilliseconds); }
