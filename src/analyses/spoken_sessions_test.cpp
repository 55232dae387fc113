// Whole sessions of the three analyses and of the setup program through the test backend:
// every utterance that reaches VX, as the listener wording gives it to a synthesizer, is
// heard as words and numbers, never as the marks that a number shows on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/speech_wording.h"
#include "platform/test/test_platform.h"
#include "setup/quilset.h"
#include "speech/speech.h"
#include "testing/harness.h"

namespace {

struct Session {
  const char* name;
  const char* keys;  // typed from the main menu, with voice output on
};

// Each session reaches lines with the numbers of its kind: results that overflow their mask,
// negative numbers glued to words, exponent forms, refused tables.
const Session kSessions[] = {
    {"bayes", "!anxiety\r.3\rMMPI score\r.7\r.5\rx1interview\r.9\r.2\r"},
    {"bayes_certain", "!anxiety\r.5\rtest\r.5\r0\r"},       // the result 1
    {"bayes_impossible", "!anxiety\r.3\rtest\r0\r.5\r"},    // the result 0
    {"bayes_prior_zero", "!anxiety\r0\rtest\r.5\r0\r"},     // no result; the prior shows 0
    {"binomial", "@10\r8\r"},
    {"binomial_negative", "@10\r-.05\rx1 10\r-.005\rx1-.005\r-3\r"},
    {"binomial_huge", "@1.23456789012346e20\r1.23456789012346e20\r"},
    {"binomial_tiny", "@10\r1e-20\rx1 10\r-1.5e-20\rx1 1e300\r-1e300\r"},
    {"binomial_long_fraction", "@10.123456789\r3.25\r"},
    // How the results were found: ratios, odds and counts; a sign that proves the condition;
    // p values below a thousandth; counts of a billion outcomes.
    {"bayes_found", "!anxiety\r.3\rMMPI score\r.7\r.5\rx1interview\r.9\r.2\rx4xxxxxxxxxxxx"},
    {"bayes_found_certain", "!anxiety\r.5\rtest\r.5\r0\rx1again\r.5\r.5\rx4xxxxxxxxxx"},
    {"bayes_found_rounded", "!anxiety\r.3\ra\r.77\r.33\rx1b\r.66\r.22\rx1c\r.55\r.11\rx4xxxxxxxxxxxxxx"},
    {"binomial_found", "@30\r30\rx3xxxxx"},
    {"binomial_found_large", "@20000000\r10010000\rx3xxxx"},
    {"binomial_found_fraction", "@10.5\r8\rx3x"},
    {"chi_square", "#10 20\r30 40\rx1 10 10\r10 10\rx1 32767 0\r0 32767\r"},
    {"chi_square_refused", "#12 -5\r7 8\rx0 0\r0 0\r"},
    // The pages of keys 3 and 4 after a result: figures below .001, below 0, of 0 and past 100.
    {"chi_square_further",
     "#10 20\r30 40\rx3xxxxxx4xxxx1 12 0\r5 9\rx3xxxxxx4xxxx1 32767 0\r0 32767\rx3xxxxxx4xxxx"},
};

std::vector<std::string> SessionUtterances(const Session& s) {
  Harness h;
  h.Start(SettingsText(2, 2, 1, 0));
  h.platform.Type(s.keys);
  h.Run();
  return h.Spoken();
}

std::vector<std::string> SetupUtterances() {
  TestPlatform platform;
  Quilset q{platform};
  platform.Type("x1" "2" "2");
  try {
    RunSetup(q);
  } catch (const ScriptEnd&) {
  }
  return platform.vx.Utterances();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What in a wording would be read as a mark rather than the number the screen shows.
std::string MarkReadOut(const std::string& wording) {
  // An exponent's letter follows a digit or a point ("1.5D-20"); "mid-p" is a word.
  for (const char* mark : {"d+", "d-", "D+", "D-"}) {
    for (size_t at = wording.find(mark); at != std::string::npos; at = wording.find(mark, at + 1)) {
      if (at > 0 && (IsDigit(wording[at - 1]) || wording[at - 1] == '.')) return mark;
    }
  }
  for (const char* mark : {"%", "#"}) {
    size_t at = wording.find(mark);
    // "30%" after a number is a percentage, spoken as the screen shows it.
    if (std::string_view(mark) == "%" && at != std::string::npos && at > 0 && IsDigit(wording[at - 1]) &&
        (at + 1 == wording.size() || wording[at + 1] == ' '))
      at = wording.find(mark, at + 1);
    // An exponent's "d" follows its mantissa (digits, or a worded point); after other letters
    // it ends a name ("icd-10").
    auto endsName = [&](size_t d) {
      return d > 0 && IsLetter(wording[d - 1]) && !wording.substr(0, d).ends_with("point");
    };
    while ((mark[0] == 'd' || mark[0] == 'D') && at != std::string::npos && endsName(at))
      at = wording.find(mark, at + 1);
    if (at != std::string::npos) return mark;
  }
  // A "." that touches a digit and is not a decimal point between two digits.
  for (size_t i = 0; i < wording.size(); ++i) {
    if (wording[i] != '.') continue;
    bool digitBefore = i > 0 && IsDigit(wording[i - 1]);
    bool digitAfter = i + 1 < wording.size() && IsDigit(wording[i + 1]);
    if (digitAfter && !digitBefore) return ".";
  }
  return "";
}

struct ScreenCase {
  const char* screen;   // a line as the page shows it
  const char* wording;  // what the synthesizer is given for it
};

// Every kind of line with a number that the analyses and the setup program show.
const ScreenCase kScreenLines[] = {
    // Bayes: the typed probabilities, the result through ".##", 0 and 1 overflowing it.
    {".38", "point 3 8"},
    {"0.30", "0 point 3 0"},
    {".05", "point zero 5"},
    {"anxiety is .38", "anxiety is point 3 8"},
    {"anxiety is .05", "anxiety is point zero 5"},
    {"anxiety is .00", "anxiety is point zero zero"},
    {"anxiety is %1.00", "anxiety is 1 point zero zero"},
    {"anxiety is %0.00", "anxiety is 0 point zero zero"},
    {"between .00 and .99.", "between point zero zero and point 9 9."},
    // Bayes: signs named with hyphens, echoed as typed.
    {"PHQ-9", "phq-9"},
    {"ICD-10 score", "icd-10 score"},
    {"MMPI-2", "mmpi-2"},
    {"GAD-7 criteria 3-4", "gad-7 criteria 3 to 4"},
    // Binomial: numbers glued to the words before them when negative, exponent forms.
    {"Probability of 8", "probability of 8"},
    {"Probability of-3", "probability of minus 3"},
    {"Probability of-.05", "probability of minus point zero 5"},
    {"successes in-.005", "successes in minus point zero zero 5"},
    {"Probability of-1.5", "probability of minus 1 point 5"},
    {"Probability of-12.25", "probability of minus 12 point 2 5"},
    {"successes in 10.5", "successes in 10 point 5"},
    {"successes in 10.123456789", "successes in 10 point 1 2 3 4 5 6 7 8 9"},
    {"successes in 1.23456789012346D+20",
     "successes in 1 point 2 3 4 5 6 7 8 9 0 1 2 3 4 6 times ten to the power of 20"},
    {"successes in 1.D+15", "successes in 1 times ten to the power of 15"},
    {"Probability of 1.D-20", "probability of 1 times ten to the power of minus 20"},
    {"Probability of 1.05D-20", "probability of 1 point zero 5 times ten to the power of minus 20"},
    {"Probability of 1.23456789012345D-02",
     "probability of 1 point 2 3 4 5 6 7 8 9 0 1 2 3 4 5 times ten to the power of minus 2"},
    {"Probability of-1.5D-20", "probability of minus 1 point 5 times ten to the power of minus 20"},
    {"Probability of-1.79769313486232D+308",
     "probability of minus 1 point 7 9 7 6 9 3 1 3 4 8 6 2 3 2 times ten to the power of 308"},
    {"successes in 1.#D+INF", "successes in infinity"},
    {"is .99", "is point 9 9"},
    {"is %1.00", "is 1 point zero zero"},
    // Chi square: the rows, the statistic through "###.##", p through ".###".
    {" 10 20", "10 20"},
    {"12 -5", "12 minus 5"},  // a row as typed; a page never shows a negative cell
    {"-5 7", "minus 5 7"},
    {"chi square is 0.79", "chi square is 0 point 7 9"},
    {"chi square is 0.00", "chi square is 0 point zero zero"},
    {"chi square is 12.35", "chi square is 12 point 3 5"},
    {"chi square is %1234.50", "chi square is 1,234 point 5 0"},
    {"chi square is %65530.00", "chi square is 65,530 point 0 0"},
    {"p is .373", "p is point 3 7 3"},
    {"p is .050", "p is point zero 5 0"},
    {"p is .000", "p is point zero zero 0"},
    {"p is %1.000", "p is 1 point zero zero 0"},
    {"p is %0.000", "p is 0 point zero zero 0"},
    {"0 TO 32767.  TRY AGAIN.", "0 to 32,767. try again."},
    {"IS 0.  TRY AGAIN.", "is 0. try again."},
    // How the results were found.
    {"likelihood ratio 1.40", "likelihood ratio 1 point 4 0"},
    {"odds .43 become 1,024", "odds point 4 3 become 1,024"},
    {"likelihood ratio over 9,999,999", "likelihood ratio over 9,999,999"},
    {"p < .001", "p less than point zero zero 1"},
    {"successes: p < .001", "successes: p less than point zero zero 1"},
    {".000 to .308", "point zero zero 0 to point 3 0 8"},
    {"have 30 or more successes.", "have 30 or more successes."},
    {"56 of the 1,073,741,824", "56 of the 1,073,741,824"},
    // The pages after a chi-square result.
    {"Risk difference -.095", "risk difference minus point zero 9 5"},
    {"-.300 to .109", "minus point 3 0 0 to point 1 0 9"},
    {"Fisher exact p < .001", "fisher exact p less than point zero zero 1"},
    {"0.79, p .373", "0 point 7 9, p point 3 7 3"},
    {"16,384 16,384", "16,384 16,384"},
    {"Woolf 95% interval", "woolf 95% interval"},
    // The setup program's menus.
    {"1 is small", "1 is small"},
    {"3 is large", "3 is large"},
};

TEST(SpokenSessions, ScreenLinesAreWordedAsNumbers) {
  for (const ScreenCase& c : kScreenLines) {
    SpeechState speech;
    speech.collectedLine = c.screen;
    PrepareSpeech(speech);
    const std::string wording = SpokenWording(speech.speechText);
    EXPECT_EQ(wording, c.wording) << "'" << c.screen << "' reached the device as '" << speech.speechText << "'";
    EXPECT_EQ(MarkReadOut(wording), "") << c.screen;
  }
}

TEST(SpokenSessions, NoUtteranceReadsANumbersMarks) {
  std::vector<std::string> all = SetupUtterances();
  ASSERT_FALSE(all.empty());
  for (const Session& s : kSessions) {
    std::vector<std::string> spoken = SessionUtterances(s);
    ASSERT_GT(spoken.size(), 10u) << s.name;
    all.insert(all.end(), spoken.begin(), spoken.end());
  }
  const char* dump = std::getenv("QUIL_DUMP_UTTERANCES");
  std::ofstream out(dump ? dump : "/dev/null");
  for (const std::string& utterance : all) {
    std::string wording = SpokenWording(utterance);
    out << utterance.substr(0, utterance.find('\r')) << "\t" << wording << "\n";
    EXPECT_EQ(MarkReadOut(wording), "") << "'" << utterance << "' is given as '" << wording << "'";
  }
}

}  // namespace
