#include "display/line_output.h"

#include "frame/menu.h"
#include "frame/quilmor.h"
#include "speech/speech_device.h"

namespace {

constexpr std::int16_t kSpaceBar = 32;
constexpr int kPauseMilliseconds = 500;

// The first half of both foot prompts: the prompt line in yellow at the foot scale.
void FootPrompt(Quilmor& q, std::string_view text) {
  PageState& page = q.page;
  UseYellowInk(page);
  UseFootScale(page);
  page.cursorX = 10;
  page.cursorY = footLineY;
  SayLine(q, text);
  NextLine(page);
  SpeakStop(q);
  RestoreScale(page);
  page.inkColour = 15;
}

}  // namespace

void SayLine(Quilmor& q, std::string_view text) {
  PageState& page = q.page;
  SpeechState& speech = q.speech;
  for (char c : text) {
    DrawGlyphs(page, q.platform.canvas, std::string_view(&c, 1));
    page.cursorX = static_cast<std::int16_t>(page.cursorX + page.charGap);
    speech.collectedLine += c;
  }
  if (q.settings.voiceOn == 1) {
    PrepareSpeech(speech);
    speech.speechText += ' ';
    q.platform.Present();  // the whole line is seen before it is heard
    Speak(q.platform.files(), speech.speechText);
    speech.speechText.clear();
  }
  speech.collectedLine.clear();
}

void StartPage(Quilmor& q) {
  NewPage(q.platform);
  q.page.cursorX = 10;
  q.page.cursorY = 10;
}

void StartPromptPage(Quilmor& q) {
  NewPage(q.platform);
  q.page.cursorX = 10;
  q.page.cursorY = static_cast<std::int16_t>(10 + q.page.lineHeight);
}

void SayLines(Quilmor& q, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    SayLine(q, line);
    NextLine(q.page);
  }
}

void SkipLine(Quilmor& q) {
  q.page.cursorX = 10;
  q.page.cursorY = static_cast<std::int16_t>(q.page.cursorY + q.page.lineHeight);
}

void SpeakStop(Quilmor& q) { SpeakStop(q.platform.files(), q.speech.speechText, q.settings.voiceOn); }

Leave WaitAnyKey(Quilmor& q) {
  FootPrompt(q, "-anykey to continue-");
  if (WaitForKey(q.platform) == kSpaceBar) return Next{ExitScreen};
  return {};
}

Leave WaitKeyOrMenu(Quilmor& q) {
  FootPrompt(q, "-anykey continue: space bar menu-");
  std::int16_t key;
  for (;;) {
    q.page.inkColour = 15;
    if ((key = ReadKey(q.platform)) != 0) break;
    q.platform.WaitForInput();
  }
  if (key == kSpaceBar) return Next{MainMenu};
  return {};
}

void Pause(Quilmor& q) { q.platform.Delay(kPauseMilliseconds); }
