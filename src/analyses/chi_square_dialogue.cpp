// The chi-square dialogue: four explanatory pages, the two rows of the table, the statistic
// and its p-value in red, and the menu after it.
#include "analyses/chi_square_dialogue.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analyses/dialogue_steps.h"
#include "analyses/figures.h"
#include "analyses/two_by_two_pages.h"
#include "analyses/quilmor.h"
#include "display/line_output.h"
#include "numtext/mask.h"
#include "numtext/number_text.h"
#include "numtext/prompt_input.h"

namespace {

template <std::size_t N>
using Lines = std::array<std::string_view, N>;

constexpr std::array<Lines<6>, 4> kIntroLines = {
    Lines<6>{"Chi square is useful", "in analysis when traits", "or other variables can", "be classified into",
              "independent categories", "by the clinician."},
    Lines<6>{"For example, an adult", "group could be compared", "to an adolescent group", "in regard to beliefs",
              "about the value of", "family counseling."},
    Lines<6>{"This is a 2 by 2 chi", "square. You have two", "rows (usually groups)", "& two columns (perhaps",
              "the variables classified", "as high or low)."},
    Lines<6>{"You first enter the two", "variables in the top", "row (with space between", "them) and then enter the",
              "two variables in the", "bottom row."},
};
// The first page leaves its stop to the foot prompt.
constexpr std::array<ExplanatoryPage, 4> kExplanation = {
    {{kIntroLines[0]}, {kIntroLines[1], true}, {kIntroLines[2], true}, {kIntroLines[3], true}}};

constexpr Lines<4> kTopRowLines = {"Enter the two numbers", "for the top row (with", "space between) and then",
                                    "press return."};
constexpr Lines<4> kBottomRowLines = {"Enter the two numbers", "for the 2nd row (with", "space between) and",
                                       "then press return."};

// An entry page: the prompt lines below an empty first line, an empty line, the typed line
// echoed as typed, then split into firstNumber and secondNumber.
void EnterRow(Quilmor& q, PageLines lines) {
  StartPromptPage(q);
  SayLines(q, lines);
  SpeakStop(q);
  SkipLine(q);
  const std::string typed = PromptInputText(q.platform);
  SayLine(q, typed);
  NextLine(q.page);
  SpeakStop(q);
  Pause(q);
  ParseRow(q.chiSquare, typed);
}

constexpr Lines<2> kCountRangeLines = {"EACH COUNT MUST BE FROM", "0 TO 32767.  TRY AGAIN."};
constexpr Lines<2> kZeroTotalLines = {"A ROW OR COLUMN TOTAL", "IS 0.  TRY AGAIN."};
constexpr Lines<5> kNextMenuLines = {"Select:", "1: more chi square", "2: return to menu", "3: more on this table",
                                     "4: read as a test"};

bool HasNegativeCell(const ChiSquareTable& t) { return t.a < 0 || t.b < 0 || t.c < 0 || t.d < 0; }

// With no negative cell, a row or column total is 0 only when both its cells are.
bool HasZeroTotal(const ChiSquareTable& t) {
  return t.a + t.b == 0 || t.c + t.d == 0 || t.a + t.c == 0 || t.b + t.d == 0;
}

// The statistic as "###.##" without its leading blanks.
std::string ChiText(double chiSquare) {
  std::string text = FormatMask(NumberText(chiSquare), "###.##");
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

TwoByTwoCells Cells(const ChiSquareTable& t) { return {t.a, t.b, t.c, t.d}; }

// The pages, then the menu after the result again.
Next ShowFurther(Quilmor& q, const std::vector<FigurePage>& pages) {
  if (Leave leave = SayPages(q, pages)) return *leave;
  return {ChiSquareNextMenu};
}

}  // namespace

Next ChiSquareIntro(Quilmor& q) { return ExplainPages(q, kExplanation, AskTopRow); }

Next AskTopRow(Quilmor& q) {
  ChiSquareState& chi = q.chiSquare;
  chi.countOutOfRange = false;  // a new table begins
  EnterRow(q, kTopRowLines);
  chi.table.a = chi.firstNumber;
  chi.table.b = chi.secondNumber;
  return {AskBottomRow};
}

Next AskBottomRow(Quilmor& q) {
  ChiSquareState& chi = q.chiSquare;
  EnterRow(q, kBottomRowLines);
  chi.table.c = chi.firstNumber;
  chi.table.d = chi.secondNumber;
  if (chi.countOutOfRange || HasNegativeCell(chi.table)) return {CountRangeError};
  if (HasZeroTotal(chi.table)) return {ZeroTotalError};
  ComputeChiSquare(chi.table);
  return {ChiSquareResult};
}

// A refused table is asked for again from its top row.
Next CountRangeError(Quilmor& q) { return RefusalPage(q, kCountRangeLines, AskTopRow); }
Next ZeroTotalError(Quilmor& q) { return RefusalPage(q, kZeroTotalLines, AskTopRow); }

Next ChiSquareResult(Quilmor& q) {
  PageState& page = q.page;
  const ChiSquareTable& t = q.chiSquare.table;
  UseBlueInk(page);
  StartPage(q);
  SayLine(q, "Chi Square Analysis");
  NextLine(page);
  page.inkColour = 15;
  SayLine(q, NumberText(t.a) + NumberText(t.b));
  NextLine(page);
  SayLine(q, NumberText(t.c) + NumberText(t.d));
  NextLine(page);
  const std::string chiText = ChiText(t.chiSquare);
  UseRedInk(page);
  SkipLine(q);
  SayLine(q, "chi square is " + chiText);
  NextLine(page);
  SpeakStop(q);
  SayLine(q, "p is " + FormatMask(NumberText(t.pValue), ".###"));
  NextLine(page);
  SpeakStop(q);
  page.inkColour = 15;
  if (Leave leave = WaitAnyKey(q)) return *leave;
  return {ChiSquareNextMenu};
}

Next ChiSquareNextMenu(Quilmor& q) {
  StartPage(q);
  SayLines(q, kNextMenuLines);
  SpeakStop(q);
  for (;;) {
    const std::int16_t key = WaitForKey(q.platform);
    if (key == kKeyOne) return {AskTopRow};
    if (key == kKeyTwo) return kLeaveToMenu;
    if (key == kKeyThree) return {MoreOnThisTable};
    if (key == kKeyFour) return {ReadAsATest};
  }
}

Next MoreOnThisTable(Quilmor& q) { return ShowFurther(q, MoreOnTablePages(Cells(q.chiSquare.table))); }
Next ReadAsATest(Quilmor& q) { return ShowFurther(q, ReadAsTestPages(Cells(q.chiSquare.table))); }
