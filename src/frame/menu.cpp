/*
 * Runs the program as a chain of steps: a step returns the next one instead of calling it, so the
 * stack stays flat however often the user goes round. The loop calls what StepOf picks until that
 * is null. The menu finds its next step by looking up the key in a table, and the exit screen ends
 * the chain. The steps share the cursor, ink and scale in q.page, so what one leaves there the
 * next one finds.
 */
#include "frame/menu.h"

#include <array>

#include "analyses/bayes_dialogue.h"
#include "analyses/binomial_dialogue.h"
#include "analyses/chi_square_dialogue.h"
#include "display/line_output.h"
#include "frame/startup.h"

namespace {

// What each menu key starts; a key not listed is ignored.
struct MenuChoice {
  std::int16_t key;
  StepFn step;
};
// The digits open an analysis at its explanation; !, @ and # skip that and go straight to its
// first question. Extended keys read as negative numbers, so they match nothing here.
constexpr std::array kMenuChoices = {
    MenuChoice{kSpaceBar, ExitScreen},
    MenuChoice{kKeyOne, BayesIntro},
    MenuChoice{kKeyBang, AskCondition},
    MenuChoice{kKeyTwo, BinomialIntro},
    MenuChoice{kKeyAt, AskTrials},
    MenuChoice{kKeyThree, ChiSquareIntro},
    MenuChoice{kKeyHash, AskTopRow},
};

constexpr std::array<const char*, 3> kCreditLines = {"Clinical Inference", "Talking Large Print", "Open Source Edition"};
constexpr std::array<std::int16_t, 3> kCreditColours = {1, 2, 4};
constexpr std::int16_t kSmallTextColour = 15;
constexpr int kCreditsMilliseconds = 1500;

bool IsMarked(char c) { return c >= 'A' && c <= 'Z'; }

// The first capital of a credit line places it on the page.
void PlaceCreditLine(PageState& page, int lineNumber) {
  switch (lineNumber) {
    case 1:
      page.cursorX = 175;
      page.cursorY = 50;
      page.paperColour = 0;
      page.charGap = 3;
      break;
    case 2:
      page.cursorY = static_cast<std::int16_t>(page.cursorY + 50);
      page.cursorX = 145;
      break;
    case 3:
      page.cursorY = static_cast<std::int16_t>(page.cursorY + 50);
      page.cursorX = 110;
      break;
  }
}

}  // namespace

StepFn StepOf(Next next) {
  switch (next.leaving) {
    case Leaving::ToMenu: return MainMenu;
    case Leaving::ToExitScreen: return ExitScreen;
    case Leaving::No: break;
  }
  return next.run;
}

void RunSteps(Quilmor& q, Next first) {
  for (StepFn step = StepOf(first); step; step = StepOf(step(q))) {
  }
}

Next MainMenu(Quilmor& q) {
  PageState& page = q.page;
  NewPage(q.platform);
  UseBlueInk(page);
  page.cursorX = 10;
  page.cursorY = 10;
  SayLine(q, "CLINICAL INFERENCE");
  page.inkColour = 15;
  page.cursorX = 10;
  page.cursorY = static_cast<std::int16_t>(page.cursorY + 2 * page.lineHeight);
  SayLine(q, "Select:");
  for (const char* choice : {"1 Bayesian Inference", "2 Binomial Expansion", "3 Chi Square"}) {
    page.cursorX = 10;
    page.cursorY = static_cast<std::int16_t>(page.cursorY + page.lineHeight);
    SayLine(q, choice);
  }
  UseYellowInk(page);
  UseFootScale(page);
  page.cursorX = 10;
  page.cursorY = footLineY;
  SayLine(q, "-space bar to exit-");
  NextLine(page);
  SpeakStop(q);
  page.inkColour = 15;
  for (;;) {
    std::int16_t key = WaitForKey(q.platform);
    // Even an ignored key ends the foot scale, so the chosen step starts at the page's own scale.
    RestoreScale(page);
    for (const MenuChoice& choice : kMenuChoices)
      if (choice.key == key) return {choice.step};
  }
}

void CreditsLine(Quilmor& q, int lineNumber, std::string_view text) {
  PageState& page = q.page;
  bool placed = false;
  for (char c : text) {
    if (IsMarked(c)) {
      if (!placed) PlaceCreditLine(page, lineNumber);
      placed = true;
      page.scaleX = 2;
      page.scaleY = 4;
      page.inkColour = kCreditColours[lineNumber - 1];
      DrawGlyphs(page, q.platform.canvas, std::string_view(&c, 1));
    } else {
      page.scaleX = 1;
      page.scaleY = 2;
      page.inkColour = kSmallTextColour;
      page.cursorY = static_cast<std::int16_t>(page.cursorY + 13);
      DrawGlyphs(page, q.platform.canvas, std::string_view(&c, 1));
      page.cursorY = static_cast<std::int16_t>(page.cursorY - 13);
    }
    page.scaleX = 1;
    page.scaleY = 2;
    page.inkColour = kSmallTextColour;
    // Drawing has already moved the cursor past the glyph; this adds the gap, so small letters
    // stand 8 + 3 = 11 dots apart.
    page.cursorX = static_cast<std::int16_t>(page.cursorX + page.charGap);
  }
}

Next ExitScreen(Quilmor& q) {
  PageState& page = q.page;
  NewPage(q.platform);
  do {
    for (int line = 1; line <= 3; ++line) CreditsLine(q, line, kCreditLines[line - 1]);
    page.cursorX = 110;
    page.cursorY = static_cast<std::int16_t>(page.cursorY + 30);
    CreditsLine(q, 0, std::string(36, '_'));
  } while (++q.exitPasses < 2);
  // A window has no text mode to return to: the credits stay up a moment before it closes.
  q.platform.Delay(kCreditsMilliseconds);
  q.platform.SetTextMode();
  return kProgramEnd;
}
