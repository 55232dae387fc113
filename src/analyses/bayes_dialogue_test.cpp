/*
 * Drives the dialogue with typed keys and checks what comes out: the rows read back from the
 * canvas, the lines handed to the voice, and the fields of BayesState. A dialogue test either
 * queues keys and runs the step loop from the main menu, or calls one step directly and looks at
 * the step it returns. The keys have to be queued before a step runs, and the loop stops when they
 * are used up, so the page checked is the one the last key led to. Further keys can be queued and
 * the loop resumed from a named step.
 */
#include "analyses/bayes_dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/line_output.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/screen.h"

namespace {

using Utterances = std::vector<std::string>;

// Checks on a run from the menu skip this many utterances; a step called directly has no menu
// before it and is counted from 0.
constexpr std::size_t kMenuUtterances = 7;  // the main menu's six lines and its stop

// A QUILMOR on the test backend at one print size, with the page read back by rows: row r
// stands at y = 10 + r * lineHeight.
struct Dialogue {
  explicit Dialogue(PrintSize p, int voiceOn = 1, int monochrome = 0) : print(p) {
    h.Start(p.Settings(voiceOn, monochrome));
  }

  Harness h;
  PrintSize print;

  Quilmor& q() { return *h.q; }
  BayesState& bayes() { return h.q->bayes; }
  void Type(std::string_view keys) { h.platform.Type(keys); }
  int RowY(int row) const { return print.LineY(row); }
  PageReader Reader() const { return {h.platform.canvas, print}; }
  // The ink is the colour the text is looked for in; 4 is the red of the result lines.
  std::string Row(int row, int ink = kWhite) const { return Reader().Line(row, ink); }
  std::vector<std::string> Rows(int first, int count, int ink = kWhite) const { return Reader().Lines(first, count, ink); }
  std::string Foot() const { return Reader().Foot(); }
  // Calls to this stand after <<, where gtest evaluates them only when the check fails, so a page
  // is saved just for failures.
  std::string Page(const std::string& name) const { return SavePage(h.platform.canvas, name); }
  // Utterances from the given one on.
  Utterances SpokenFrom(std::size_t first) const {
    Utterances all = h.Spoken();
    // Clamped to the size, so a start past the end gives an empty list instead of an iterator
    // outside the vector.
    return Utterances(all.begin() + static_cast<long>(std::min(first, all.size())), all.end());
  }
  long Count(const std::string& utterance) const {
    Utterances all = h.Spoken();
    return std::count(all.begin(), all.end(), utterance);
  }
  // A condition, an initial probability and one sign, as they are typed after key !.
  void PrepareOneSign() {
    bayes().conditionName = "anxiety";
    bayes().signCount = 1;
    bayes().signNames[1] = "MMPI score";
    // Sets the prior and its complement .7 together, which AskSignIfOther's update needs when a
    // test calls that step without AskPrior before it.
    AcceptPrior(bayes(), .3);
    bayes().pSignIfCondition = .7;
  }
};

// One whole analysis from the main menu's key ! to the result page.
constexpr const char* kOneSign = "!anxiety\r.3\rMMPI score\r.7\r.5\r";

TEST(BayesDialogue, OneSignGivesThirtyEightHundredths) {
  Dialogue d(kMedium);
  d.Type(kOneSign);
  d.h.Run();
  EXPECT_EQ(d.Rows(0, 2), (std::vector<std::string>{"Considering prior and", "MMPI score"}))
      << d.Page("bayes-one-sign");
  EXPECT_EQ(d.Rows(2, 2, 4), (std::vector<std::string>{"The probability for", "anxiety is .38"}));
  EXPECT_EQ(d.Foot(), "-anykey to continue-");
  // Checked as stored, not as shown: .21 / .56 is .375 and .35 / .56 is .625, equal to the last
  // bit.
  EXPECT_EQ(d.bayes().prior, 0.375);
  EXPECT_EQ(d.bayes().priorComplement, 0.625);
}

// In speech the text is in lower case, and a point not followed by a blank or the line's end is
// read as "point": .3 becomes point.3 and etc.) becomes etcpoint). A stop is an utterance of its
// own, a single dot, and the first line after it begins with a dot too.
TEST(BayesDialogue, SpeaksEveryPromptEchoAndResultWithTheStopDotsInPlace) {
  Dialogue d(kMedium);
  d.Type(kOneSign);
  d.Type("x");  // leaves the result page for the menu after it
  d.h.Run();
  const Utterances expected = {// The menu's stop leads the first prompt line; each echo's stop leads the next page.
                               ".enter name of condition  \r\n",
                               "then press return.  \r\n",
                               "anxiety  \r\n",
                               ".\r\n",
                               ".enter initial probability  \r\n",
                               "as decimal fraction  \r\n",
                               "and press return.  \r\n",
                               "point.3  \r\n",
                               ".\r\n",
                               ".enter diagnostic sign  \r\n",
                               "(test, symptom, etcpoint)  \r\n",
                               "and press return.  \r\n",
                               "mmpi score  \r\n",
                               ".\r\n",
                               ".enter sign probability if  \r\n",
                               "anxiety is the  \r\n",
                               "condition and  \r\n",
                               "press return.  \r\n",
                               "point.7  \r\n",
                               ".\r\n",
                               ".now enter probability if  \r\n",
                               "anxiety is not  \r\n",
                               "the condition and  \r\n",
                               "press return.  \r\n",
                               "point.5  \r\n",
                               ".\r\n",
                               ".considering prior and  \r\n",
                               "mmpi score  \r\n",
                               "the probability for  \r\n",
                               "anxiety is point.38  \r\n",
                               ".\r\n",
                               ".-anykey to continue-  \r\n",
                               ".\r\n",
                               ".select:  \r\n",
                               "1: more diagnostic signs  \r\n",
                               "2: new analysis  \r\n",
                               "3: return to menu  \r\n",
                               "4: how it was found  \r\n",
                               ".\r\n"};
  EXPECT_EQ(d.SpokenFrom(kMenuUtterances), expected);
  EXPECT_EQ(d.Rows(0, 6), (std::vector<std::string>{"Select:", "1: more diagnostic signs", "2: new analysis",
                                                    "3: return to menu", "4: how it was found", ""}))
      << d.Page("bayes-next-menu");
}

// Each sign has the ratio .7 / .5 = 1.4, so the odds 3/7 become 3/7 x 2.744 = 1.176 and the
// probability 1.176 / 2.176 = .5404. In the keys, x leaves a result page and 1 asks for another
// sign.
TEST(BayesDialogue, ThreeSignsGiveFiftyFourHundredths) {
  Dialogue d(kMedium);
  d.Type("!anxiety\r.3\rtest\r.7\r.5\rx1interview\r.7\r.5\rx1history\r.7\r.5\r");
  d.h.Run();
  EXPECT_EQ(d.Rows(0, 4), (std::vector<std::string>{"Considering prior and", "test and", "interview and", "history"}))
      << d.Page("bayes-three-signs");
  EXPECT_EQ(d.Rows(4, 2, 4), (std::vector<std::string>{"The probability for", "anxiety is .54"}));
  EXPECT_EQ(d.bayes().signCount, 3);
  EXPECT_EQ(d.bayes().prior, 0.5404411764705882);
  EXPECT_EQ(d.bayes().priorComplement, 0.4595588235294118);
}

// The result lines are looked for in white like the rest, and no dot may have the red colour 4.
TEST(BayesDialogue, ResultIsWhiteOnAMonochromeScreen) {
  Dialogue d(kLarge, 0, 1);
  d.Type(kOneSign);
  d.h.Run();
  EXPECT_EQ(d.Rows(0, 4),
            (std::vector<std::string>{"Considering prior and", "MMPI score", "The probability for", "anxiety is .38"}))
      << d.Page("bayes-result-mono");
  EXPECT_EQ(DotsOfColour(d.h.platform.canvas, 4), 0);
}

// Prompt pages: the first row stays empty, the answer is echoed one empty row below the
// prompt lines.
class BayesPrompts : public testing::TestWithParam<PrintSize> {};

// The step is called without the loop, so .run is only compared with the step to come next, not
// carried out.
TEST_P(BayesPrompts, ConditionPageAndItsEchoSitWhereTheyBelong) {
  Dialogue d(GetParam());
  d.Type("anxiety\r");
  EXPECT_EQ(AskCondition(d.q()).run, AskPrior);
  EXPECT_EQ(d.Row(0), "") << d.Page(std::string("bayes-condition-") + GetParam().name);
  EXPECT_EQ(d.Rows(1, 2), (std::vector<std::string>{"Enter name of condition", "then press return."}));
  EXPECT_EQ(d.Row(3), "");
  EXPECT_EQ(d.Row(4), "anxiety");
  EXPECT_EQ(d.bayes().signCount, 1);
}

TEST_P(BayesPrompts, NumberIsEchoedAsItsNumberText) {
  Dialogue d(GetParam());
  d.Type("0.30\r");
  EXPECT_EQ(AskPrior(d.q()).run, AskSign);
  EXPECT_EQ(d.Rows(1, 3),
            (std::vector<std::string>{"Enter initial probability", "as decimal fraction", "and press return."}))
      << d.Page(std::string("bayes-prior-") + GetParam().name);
  EXPECT_EQ(d.Row(5), " .3");
  EXPECT_GE(d.h.platform.clockMs, 400);  // the pause after the echo
}

TEST_P(BayesPrompts, SignPagesNameTheCondition) {
  Dialogue d(GetParam());
  d.PrepareOneSign();
  d.Type(".7\r");
  EXPECT_EQ(AskSignIfCondition(d.q()).run, AskSignIfOther);
  EXPECT_EQ(d.Rows(1, 4),
            (std::vector<std::string>{"Enter sign probability if", "anxiety is the", "condition and", "press return."}))
      << d.Page(std::string("bayes-if-condition-") + GetParam().name);
  // At large print the echo below four prompt lines runs past the foot of the page.
  const bool echoFits = d.RowY(6) + 8 * GetParam().sy <= kCanvasHeight;
  if (echoFits) {
    EXPECT_EQ(d.Row(6), " .7");
  }
  d.Type(".5\r");
  // The prepared prior .3 and the .7 just typed make the weights .21 and .35, so the update
  // succeeds and leads to the result page, not to a refusal.
  EXPECT_EQ(AskSignIfOther(d.q()).run, BayesResult);
  EXPECT_EQ(d.Rows(1, 4), (std::vector<std::string>{"Now enter probability if", "anxiety is not", "the condition and",
                                                    "press return."}));
  if (echoFits) {
    EXPECT_EQ(d.Row(6), " .5");
  }
  d.Type("blood test\r");
  EXPECT_EQ(AskSign(d.q()).run, AskSignIfCondition);
  EXPECT_EQ(d.Rows(1, 3),
            (std::vector<std::string>{"Enter diagnostic sign", "(test, symptom, etc.)", "and press return."}));
  EXPECT_EQ(d.Row(5), "blood test");
  EXPECT_EQ(d.bayes().signNames[1], "blood test");
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, BayesPrompts, testing::ValuesIn(kPrintSizes));

struct NameCase {
  const char* typed;
  const char* kept;
};

// The third and fourth names are the two sides of the limit, 17 and 18 characters.
TEST(ShortenConditionName, KeepsUpTo17CharactersAndCutsLongerNamesTo15AndTwoUnderscores) {
  for (NameCase c :
       {NameCase{"", ""}, NameCase{"anxiety", "anxiety"}, NameCase{"generalized phobi", "generalized phobi"},
        NameCase{"generalized phobia", "generalized pho__"},
        NameCase{"obsessive compulsive disorder", "obsessive compu__"}}) {
    std::string name = c.typed;
    ShortenConditionName(name);
    EXPECT_EQ(name, c.kept) << c.typed;
  }
}

// AskCondition echoes the answer as typed and cuts it afterwards, so the page and the voice have
// the whole name once and later pages have the short one.
TEST(BayesDialogue, LongConditionNameIsEchoedWholeThenShortened) {
  Dialogue d(kMedium);
  d.Type("generalized phobia\r");
  AskCondition(d.q());
  EXPECT_EQ(d.Row(4), "generalized phobia") << d.Page("bayes-long-name-echo");
  EXPECT_EQ(d.bayes().conditionName, "generalized pho__");
  EXPECT_EQ(d.SpokenFrom(2), (Utterances{"generalized phobia  \r\n", ".\r\n"}));

  d.Type(".3\rtest\r.7\r.5\r");
  // Resumes at AskPrior, the step AskCondition led to, so the shortened name stays in the state; a
  // run from the main menu would need it typed again.
  d.h.Run({AskPrior});
  EXPECT_EQ(d.Row(3, 4), "generalized pho__ is .38") << d.Page("bayes-long-name-result");
  EXPECT_EQ(d.Count("generalized pho__ is the  \r\n"), 1);
  EXPECT_EQ(d.Count("generalized pho__ is not  \r\n"), 1);
}

struct ProbabilityCase {
  const char* typed;
  bool accepted;
};

// The second value is the ceiling written out and is still accepted; .99000001 is just above it.
// Zero is accepted, a negative value is not.
const ProbabilityCase kProbabilityCases[] = {
    {".99", true},        {"0.9900000095367431640625", true},
    {"0", true},          {".5", true},
    {".99000001", false}, {".995", false},
    {"1", false},         {"30", false},
    {"-.1", false},
};

// Each of the three probability prompts, with the step that follows an accepted value.
struct ProbabilityPrompt {
  const char* name;
  StepFn step;
  StepFn next;
  // A pointer to member, so one test can read the field each prompt fills.
  double BayesState::*field;
};

const ProbabilityPrompt kProbabilityPrompts[] = {
    {"AskPrior", AskPrior, AskSign, &BayesState::prior},
    {"AskSignIfCondition", AskSignIfCondition, AskSignIfOther, &BayesState::pSignIfCondition},
    {"AskSignIfOther", AskSignIfOther, BayesResult, &BayesState::pSignIfOther},
};

TEST(CheckProbability, AcceptsZeroToTheSinglePrecisionCeilingAndRepeatsOnlyTheRefusingPrompt) {
  for (const ProbabilityPrompt& prompt : kProbabilityPrompts)
    for (ProbabilityCase c : kProbabilityCases) {
      SCOPED_TRACE(std::string(prompt.name) + " " + c.typed);
      Dialogue d(kSmall);
      d.PrepareOneSign();
      d.Type(std::string(c.typed) + "\r");
      // A refusal page needs one more key to go on; an accepted value leads straight to the next
      // step.
      if (!c.accepted) d.Type("x");
      const Next next = prompt.step(d.q());
      // Holds for refused values too: the prompt stores the answer before it is checked, and the
      // next answer replaces it.
      EXPECT_EQ(d.bayes().*prompt.field, std::strtod(c.typed, nullptr));
      if (c.accepted) {
        EXPECT_EQ(next.run, prompt.next);
        continue;
      }
      // The refusal is a step of its own, which leads back to the refusing prompt.
      EXPECT_EQ(next.run(d.q()).run, prompt.step);
      EXPECT_EQ(d.Rows(0, 3), (std::vector<std::string>{"THE PROBABILITY MUST BE", "BETWEEN .00 AND .99.", ""}))
          << d.Page("bayes-probability-error");
      EXPECT_EQ(d.Foot(), "-anykey to continue-");
      EXPECT_TRUE(d.h.platform.keys.empty());
    }
}

// .99 has no exact binary form, and the float nearest to it lies a little above the double, which
// is why .99 passes a check against the ceiling.
TEST(CheckProbability, TheCeilingIsTheWidenedSinglePrecisionValue) {
  EXPECT_EQ(probabilityCeiling, 0.9900000095367431640625);
  EXPECT_EQ(static_cast<double>(0.99f), 0.9900000095367431640625);
  EXPECT_LT(.99, probabilityCeiling);
  EXPECT_GT(.99000001, probabilityCeiling);
}

TEST(CheckProbability, ErrorPageIsSpokenAfterTheEchoStop) {
  Dialogue d(kMedium);
  d.Type("1\rx");
  AskPrior(d.q()).run(d.q());
  // The prompt's three lines come first, then the echo of 1. The refusal's text and its foot line
  // share one stop, while the result page has a stop of its own before the foot.
  EXPECT_EQ(d.SpokenFrom(3),
            (Utterances{"1  \r\n", ".\r\n", ".the probability must be  \r\n",
                        "between point zero zero and point.99.  \r\n", "-anykey to continue-  \r\n", ".\r\n"}));
}

TEST(CheckProbability, SpaceBarOnTheErrorPageEndsInTheExitScreen) {
  Dialogue d(kMedium);
  // 30 is refused, and the space bar that follows falls on the refusal page, where it leaves the
  // dialogue instead of asking again.
  d.Type("!anxiety\r30\r ");
  d.h.Run();
  EXPECT_TRUE(d.h.ended);
  EXPECT_EQ(d.q().exitPasses, 2);
}

// A refused value repeats only the page that asked for it; what was accepted before stays.
struct RetryCase {
  const char* refused;
  const char* keys;  // after key !, up to the result page
  // How often each page has to appear, counted by its first spoken line; a refusal adds one to the
  // prompt that refused and one to errorPages.
  long priorPages, signPages, presentPages, absentPages, errorPages;
};

// The first case refuses .995 and 30 before it takes .3, which makes three prior pages and two
// refusals; the pages for the sign still come once each.
TEST(CheckProbability, RefusedValueRepeatsOnlyItsOwnPromptAndKeepsWhatCameBefore) {
  for (RetryCase c : {RetryCase{"initial", "anxiety\r.995\rx30\rx.3\rMMPI score\r.7\r.5\r", 3, 1, 1, 1, 2},
                      RetryCase{"if present", "anxiety\r.3\rMMPI score\r-.1\rx.7\r.5\r", 1, 1, 2, 1, 1},
                      RetryCase{"if absent", "anxiety\r.3\rMMPI score\r.7\r1\rx.5\r", 1, 1, 1, 2, 1}}) {
    SCOPED_TRACE(c.refused);
    Dialogue d(kMedium);
    d.Type(std::string("!") + c.keys);
    d.h.Run();
    EXPECT_EQ(d.Count(".enter initial probability  \r\n"), c.priorPages);
    EXPECT_EQ(d.Count(".enter diagnostic sign  \r\n"), c.signPages);
    EXPECT_EQ(d.Count(".enter sign probability if  \r\n"), c.presentPages);
    EXPECT_EQ(d.Count(".now enter probability if  \r\n"), c.absentPages);
    EXPECT_EQ(d.Count(".the probability must be  \r\n"), c.errorPages);
    EXPECT_EQ(d.Rows(0, 2), (std::vector<std::string>{"Considering prior and", "MMPI score"}))
        << d.Page("bayes-retried");
    EXPECT_EQ(d.Row(3, 4), "anxiety is .38");
  }
}

// Both weights 0 when the prior or the probability if present is 0 and the probability if
// absent is 0: nothing is divided and the two sign probabilities are asked again.
struct NoResultCase {
  const char* prior;
  const char* ifPresent;
  const char* resultLine;  // after .7 and .5 are typed for the same sign
};

// With .3 and 0 the weights are .3 x 0 and .7 x 0; with 0 and .5 they are 0 x .5 and 1 x 0. On the
// second try a prior of 0 still gives 0, and the mask .## shows that as %0.00.
const NoResultCase kNoResultCases[] = {{".3", "0", "anxiety is .38"}, {"0", ".5", "anxiety is %0.00"}};

// From the main menu's key ! to the page after the sign's two probabilities, 0 if absent.
void RunToNoResult(Dialogue& d, const NoResultCase& c, std::string_view then = "") {
  d.Type(std::string("!anxiety\r") + c.prior + "\rMMPI score\r" + c.ifPresent + "\r0\r" + std::string(then));
  d.h.Run();
}

TEST(BayesDialogue, BothWeightsZeroShowNoResultThenAskTheSignAgain) {
  for (const NoResultCase& c : kNoResultCases) {
    SCOPED_TRACE(c.prior);
    Dialogue d(kMedium);
    RunToNoResult(d, c);
    EXPECT_EQ(d.Rows(0, 3), (std::vector<std::string>{"THESE PROBABILITIES GIVE", "NO RESULT.  TRY AGAIN.", ""}))
        << d.Page("bayes-no-result");
    EXPECT_EQ(d.Foot(), "-anykey to continue-");
    EXPECT_EQ(d.SpokenFrom(d.h.Spoken().size() - 4),
              (Utterances{".these probabilities give  \r\n", "no result. try again.  \r\n",
                          "-anykey to continue-  \r\n", ".\r\n"}));
    const double prior = std::strtod(c.prior, nullptr);
    // An update that finds nothing to divide by must leave the prior and its complement as
    // accepted, since the same sign is tried again from them.
    EXPECT_EQ(d.bayes().prior, prior);
    EXPECT_EQ(d.bayes().priorComplement, 1 - prior);
  }
}

TEST(BayesDialogue, AfterNoResultTheProbabilityIfPresentIsAskedWithTheSignKept) {
  for (const NoResultCase& c : kNoResultCases) {
    SCOPED_TRACE(c.prior);
    Dialogue d(kMedium);
    RunToNoResult(d, c, "x");
    EXPECT_EQ(d.Rows(1, 4), (std::vector<std::string>{"Enter sign probability if", "anxiety is the", "condition and",
                                                      "press return."}))
        << d.Page("bayes-after-no-result");
    // Counted before the loop is resumed below, because resuming draws and speaks the prompt once
    // more.
    EXPECT_EQ(d.Count(".enter diagnostic sign  \r\n"), 1);
    EXPECT_EQ(d.Count(".enter sign probability if  \r\n"), 2);
    d.Type(".7\r.5\r");
    d.h.Run({AskSignIfCondition});
    EXPECT_EQ(d.Rows(0, 2), (std::vector<std::string>{"Considering prior and", "MMPI score"}));
    EXPECT_EQ(d.Row(3, 4), c.resultLine);
  }
}

TEST(BayesDialogue, SpaceBarOnTheResultPageEndsInTheExitScreen) {
  Dialogue d(kSmall, 0);
  d.Type(kOneSign);
  d.Type(" ");
  d.h.Run();
  EXPECT_TRUE(d.h.ended);
}

// The menu after a result: how many signs fit at each print size.
struct SignLimitCase {
  PrintSize print;
  int signs;
};

// Lets gtest name the print size in its messages, where it would otherwise print the struct's
// bytes.
void PrintTo(const SignLimitCase& c, std::ostream* out) { *out << c.print.name; }

class BayesSignLimit : public testing::TestWithParam<SignLimitCase> {};

TEST_P(BayesSignLimit, KeyOneAfterTheLastSignOnlyRedrawsTheMenuAndKeyTwoStartsAgain) {
  const SignLimitCase& c = GetParam();
  Dialogue d(c.print);
  d.Type("!anxiety\r.3\r");
  // Each round ends with x for the result page and 1 for another sign; after the last sign that 1
  // finds no room. With four signs the menu is drawn five times.
  for (int s = 1; s <= c.signs; ++s) d.Type("sign" + std::to_string(s) + "\r.7\r.5\rx1");
  d.h.Run();
  // Every result's menu, and once more for the key 1 that found no room.
  EXPECT_EQ(d.Count("1: more diagnostic signs  \r\n"), c.signs + 1);
  EXPECT_EQ(d.Count(".enter diagnostic sign  \r\n"), c.signs);
  EXPECT_EQ(d.bayes().signCount, c.signs);
  EXPECT_EQ(d.Row(0), "Select:") << d.Page(std::string("bayes-limit-") + c.print.name);
  EXPECT_EQ(d.SpokenFrom(d.h.Spoken().size() - 7),
            (Utterances{".\r\n", ".select:  \r\n", "1: more diagnostic signs  \r\n", "2: new analysis  \r\n",
                        "3: return to menu  \r\n", "4: how it was found  \r\n", ".\r\n"}));

  d.Type("2");
  d.h.Run({BayesNextMenu});
  EXPECT_EQ(d.bayes().signCount, 1);
  EXPECT_EQ(d.Rows(1, 2), (std::vector<std::string>{"Enter name of condition", "then press return."}));
}

INSTANTIATE_TEST_SUITE_P(PrintSizes, BayesSignLimit,
                         testing::Values(SignLimitCase{kSmall, 4}, SignLimitCase{kMedium, 4},
                                         SignLimitCase{kLarge, 3}));

TEST(BayesNextMenu, IgnoresOtherKeysThenActsOnOneTwoThreeOrFour) {
  struct Choice {
    char key;
    StepFn step;
    int signCount;
  };
  for (Choice choice : {Choice{'1', AskSign, 3}, Choice{'2', AskCondition, 2}, Choice{'3', MainMenu, 2},
                        Choice{'4', BayesHowFound, 2}}) {
    Dialogue d(kMedium);
    d.PrepareOneSign();
    // At 2, a step up to 3 for key 1 is told apart from a count left alone or set back to 1.
    d.bayes().signCount = 2;
    // None of these is a menu key, the shifted digits included. The literal is split after \x1b
    // because the a and 0 that follow are hex digits and would be read as part of the escape.
    d.Type(
        " 5\r\x1b"
        "a0!@#$");
    d.h.platform.PressExtended(72);
    d.h.platform.PressExtended(59);
    d.h.platform.PressKey(static_cast<std::uint8_t>(choice.key));
    // Key 3 answers with kLeaveToMenu, which StepOf turns into the MainMenu step the table
    // expects.
    EXPECT_EQ(StepOf(BayesNextMenu(d.q())), choice.step) << choice.key;
    EXPECT_EQ(d.bayes().signCount, choice.signCount);
    EXPECT_EQ(d.h.Spoken().size(), 6u);  // the page was spoken once, not again for the ignored keys
    EXPECT_EQ(d.bayes().prior, .3);
    EXPECT_EQ(d.bayes().priorComplement, .7);
    EXPECT_FALSE(d.h.ended);
  }
}

TEST(BayesNextMenu, KeyThreeReturnsToTheMainMenu) {
  Dialogue d(kMedium);
  d.Type(kOneSign);
  d.Type("x3");
  d.h.Run();
  EXPECT_EQ(TextAt(d.h.platform.canvas, 10, 10, 2, 2, 17, 1), "CLINICAL INFERENCE") << d.Page("bayes-back-to-menu");
}

TEST(BayesNextMenu, TheSignLimitFollowsThePrintSize) {
  // The limit is one past the last sign that fits, so 5 means four signs and 4 means three.
  EXPECT_EQ(signLimit(1), 5);
  EXPECT_EQ(signLimit(2), 5);
  EXPECT_EQ(signLimit(6), 4);
}

const char* const kIntroFirstLines[] = {"Assume that about 30%",   "You have a test report", "Combining the initial",
                                        "You can continue adding", "You are first asked",    "Then you enter your",
                                        "Next you enter the name", "Finally, you enter the"};

TEST(BayesIntro, KeyOneShowsTheEightPagesInOrder) {
  for (int page = 0; page < 8; ++page) {
    SCOPED_TRACE(page + 1);
    Dialogue d(kMedium, 0);
    // Key 1 opens page one and each x turns one page, so as many x are typed as pages come before
    // the one checked.
    d.Type("1" + std::string(static_cast<std::size_t>(page), 'x'));
    d.h.Run();
    EXPECT_EQ(d.Row(0), kIntroFirstLines[page]) << d.Page("bayes-intro-" + std::to_string(page + 1));
    EXPECT_EQ(d.Foot(), page < 7 ? "-anykey to continue-" : "-anykey continue: space bar menu-");
  }
}

TEST(BayesIntro, PagesAreDrawnLineByLine) {
  Dialogue d(kLarge, 0);
  d.Type("1xxx");
  d.h.Run();
  EXPECT_EQ(d.Rows(0, 5), (std::vector<std::string>{"You can continue adding", "data.  A new probability",
                                                    "will be calculated after", "each entry.", ""}))
      << d.Page("bayes-intro-4");
}

TEST(BayesIntro, FirstPageIsSpokenAfterTheMenuStop) {
  Dialogue d(kMedium);
  d.Type("1");
  d.h.Run();
  EXPECT_EQ(d.SpokenFrom(kMenuUtterances),
            (Utterances{".assume that about 30%  \r\n", "of your clients have an  \r\n", "anxiety disorder. this  \r\n",
                        "becomes your initial  \r\n", "probability for a  \r\n", "diagnosis.  \r\n",
                        "-anykey to continue-  \r\n", ".\r\n"}));
}

// Two changes are made for the voice alone: .38 is read as point.38, and the two blanks the page
// shows after "data." become one.
TEST(BayesIntro, ThirdAndFourthPagesAreSpokenWithTheirDecimalAndBlanksRewritten) {
  Dialogue d(kMedium);
  d.Type("1xxx");
  d.h.Run();
  EXPECT_EQ(d.Count(".combining the initial  \r\n"), 1);
  EXPECT_EQ(d.Count("for anxiety of point.38.  \r\n"), 1);
  EXPECT_EQ(d.Count("data. a new probability  \r\n"), 1);
}

TEST(BayesIntro, SpaceBarEndsTheProgramOnPagesOneToSevenAndGoesToTheMenuOnPageEight) {
  for (int page = 1; page <= 8; ++page) {
    SCOPED_TRACE(page);
    Dialogue d(kSmall, 0);
    d.Type("1" + std::string(static_cast<std::size_t>(page - 1), 'x') + " ");
    d.h.Run();
    // Page eight is the exception: there the space bar leads back to the main menu and the program
    // goes on.
    EXPECT_EQ(d.h.ended, page < 8);
    if (page == 8) {
      EXPECT_EQ(TextAt(d.h.platform.canvas, 10, 10, 1, 1, 9, 1), "CLINICAL INFERENCE");
    }
  }
}

TEST(BayesIntro, AnyOtherKeyOnPageEightStartsTheAnalysis) {
  Dialogue d(kMedium, 0);
  d.Type("1xxxxxxx");
  // The seven x end on page eight; the key tried there is an extended one, which has to count as
  // any key.
  d.h.platform.PressExtended(80);
  d.h.Run();
  EXPECT_EQ(d.Rows(1, 2), (std::vector<std::string>{"Enter name of condition", "then press return."}))
      << d.Page("bayes-intro-to-condition");
}

// The eight explanatory pages are skipped, so the prompt follows the menu's stop directly, and row
// 0 is empty as on other prompts.
TEST(BayesEntry, ShiftedKeyGoesStraightToTheConditionPrompt) {
  Dialogue d(kMedium);
  d.Type("!");
  d.h.Run();
  EXPECT_EQ(d.Rows(0, 3), (std::vector<std::string>{"", "Enter name of condition", "then press return."}))
      << d.Page("bayes-shifted-entry");
  EXPECT_EQ(d.SpokenFrom(kMenuUtterances), (Utterances{".enter name of condition  \r\n", "then press return.  \r\n"}));
}


}  // namespace
