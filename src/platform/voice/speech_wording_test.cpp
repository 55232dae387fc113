#include "pc/pc_charset.h"
#include "platform/core/speech_wording.h"

#include <espeak-ng/speak_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct WordingCase {
  const char* received;  // as the device receives it, before CR LF
  const char* spoken;    // what the synthesizer is given
};

// The program's own page, prompt and result lines as they reach the device: lower-cased,
// decimal points worded, every word followed by a blank and one more blank at the end; a
// line after a block end begins with its ".".
const WordingCase kProgramLines[] = {
    // Main menu.
    {"clinical inference  ", "clinical inference"},
    {"select:  ", "select:"},
    {".1 bayesian inference  ", "1 bayesian inference"},
    {"3 chi square  ", "3 chi square"},
    {"-space bar to exit-  ", "-space bar to exit-"},
    // Bayesian inference.
    {".assume that about 30%  ", "assume that about 30%"},
    {"anxiety disorder. this  ", "anxiety disorder. this"},
    {"likelihood & test score  ", "likelihood & test score"},
    {"for anxiety of point.38.  ", "for anxiety of point 3 8."},
    {"data. a new probability  ", "data. a new probability"},
    {"between point zero1 and point.99  ", "between point zero 1 and point 9 9"},
    {"for example, mmpi score.  ", "for example, mmpi score."},
    {".enter diagnostic sign  ", "enter diagnostic sign"},
    {"(test, symptom, etcpoint)  ", "(test, symptom, etc.)"},
    {"between point zero zero and point.99.  ", "between point zero zero and point 9 9."},
    {"anxiety is point.38  ", "anxiety is point 3 8"},
    {"generalized pho__ is point zero5  ", "generalized pho__ is point zero 5"},
    {"point.3  ", "point 3"},
    {"point.333333333333333  ", "point 3 3 3 3 3 3 3 3 3 3 3 3 3 3 3"},
    {"1: more diagnostic signs  ", "1: more diagnostic signs"},
    {"-anykey continue: space bar menu-  ", "-anykey continue: space bar menu-"},
    // Binomial expansion.
    {"clinical inference. you  ", "clinical inference. you"},
    {"trials. then enter  ", "trials. then enter"},
    {"of trials. try again.  ", "of trials. try again."},
    {"successes in 10point5  ", "successes in 10 point 5"},
    {"probability of-2  ", "probability of minus 2"},
    {"is point zero5  ", "is point zero 5"},
    {"is point zero zero  ", "is point zero zero"},
    {"is point.99  ", "is point 9 9"},
    {"probability of-point zero5  ", "probability of minus point zero 5"},
    {"successes in-point zero zero5  ", "successes in minus point zero zero 5"},
    {"probability of-1.5  ", "probability of minus 1 point 5"},
    {"successes in 1point23456789012346d+20  ",
     "successes in 1 point 2 3 4 5 6 7 8 9 0 1 2 3 4 6 times ten to the power of 20"},
    {"probability of 1pointd-20  ", "probability of 1 times ten to the power of minus 20"},
    {"probability of-1.5d-20  ", "probability of minus 1 point 5 times ten to the power of minus 20"},
    {"probability of 1point zero5d-20  ", "probability of 1 point zero 5 times ten to the power of minus 20"},
    {"successes in 1point#d+inf  ", "successes in infinity"},
    {"is %1point zero zero  ", "is 1 point zero zero"},
    // Chi square.
    {"square. you have two  ", "square. you have two"},
    {"& two columns (perhaps  ", "& two columns (perhaps"},
    {"as high or low).  ", "as high or low)."},
    {"bottom rowpoint  ", "bottom row."},
    {"for the 2nd row (with  ", "for the 2nd row (with"},
    {".12 34  ", "12 34"},
    {"10 20  ", "10 20"},
    {"-5 7  ", "minus 5 7"},
    {"chi square is 0point79  ", "chi square is 0 point 7 9"},
    {"chi square is 12point35  ", "chi square is 12 point 3 5"},
    {"p is point.373  ", "p is point 3 7 3"},
    {"p is point zero zero0  ", "p is point zero zero 0"},
    {".p is %1point zero zero0  ", "p is 1 point zero zero 0"},
    {".p is %0point zero zero0  ", "p is 0 point zero zero 0"},
    {"chi square is %1234.50  ", "chi square is 1,234 point 5 0"},
    {"chi square is %65530.00  ", "chi square is 65,530 point 0 0"},
    {"is 0point try again.  ", "is 0. try again."},
    {"0 to 32767. try again.  ", "0 to 32,767. try again."},
    // The pages beyond the results: a p below one thousandth.
    {"so p is < point zero zero1  ", "so p is less than point zero zero 1"},
    {"< point zero zero1  ", "less than point zero zero 1"},
    {"p <point zero zero1  ", "p less than point zero zero 1"},
    // The setup program speaks its lines as displayed.
    {"Select Print Size: ", "Select Print Size:"},
    {"1 is small ", "1 is small"},
};

// Further words as the decimal wording leaves them.
const WordingCase kDecimalWords[] = {
    {"3point84", "3 point 8 4"},
    {"0point5", "0 point 5"},
    {"1point zero", "1 point zero"},
    {"12point zero zero5", "12 point zero zero 5"},
    {"100point25", "100 point 2 5"},
    {"1000.5", "1,000 point 5"},
    {"-point5", "minus point 5"},
    {"-0point zero5", "minus 0 point zero 5"},
    {"1point.5", "1 point 5"},
    {"point..5", "point 5"},
    {"point zero zero5", "point zero zero 5"},
    {"point zero538", "point zero 5 3 8"},
    {"ispoint", "is."},
    {"epointg.", "e g."},
    {"1pointd+15", "1 times ten to the power of 15"},
    {"10-5", "10 to 5"},
    {"1pointd+308", "1 times ten to the power of 308"},
    {"2point2250738585072d-308", "2 point 2 2 5 0 7 3 8 5 8 5 0 7 2 times ten to the power of minus 308"},
    {"1point25d-14", "1 point 2 5 times ten to the power of minus 14"},
    {"1point23456789012345d-02", "1 point 2 3 4 5 6 7 8 9 0 1 2 3 4 5 times ten to the power of minus 2"},
    {"%-point380", "minus point 3 8 0"},
    {"%$1234.50", "$1,234 point 5 0"},
    // Marks that are no number's stay as written.
    {"30%", "30%"},
    {"%", "%"},
    {"%abc", "%abc"},
    {"and-so", "and-so"},
    {"bad+20", "bad+20"},
    {"add-20", "add-20"},  // a "d" after letters is no exponent, and the "-" a hyphen
    // Real words with "point" and words that only look like decimals stay.
    {"points", "points"},
    {"pointed out", "pointed out"},
    {"appointment", "appointment"},
    {"the midpoint,", "the midpoint,"},
    {"2nd", "2nd"},
    {"x.y", "x y"},
    {"a ...  b", "a b"},
    {"", ""},
    {"   \r\n", ""},
};

void PrintTo(const WordingCase& c, std::ostream* out) {
  *out << "'";
  for (const char* p = c.received; *p; ++p) *out << (*p == '\r' ? "\\r" : *p == '\n' ? "\\n" : std::string(1, *p));
  *out << "'";
}

class WordingTable : public testing::TestWithParam<WordingCase> {};

TEST_P(WordingTable, GivesTheSynthesizerTheSpokenText) {
  std::string received = std::string(GetParam().received) + "\r\n";
  EXPECT_EQ(SpokenWording(received), GetParam().spoken) << "received: '" << GetParam().received << "'";
}

// A "-" by what stands on either side of it: a name's hyphen, a range, a sign.
const WordingCase kHyphens[] = {
    {"phq-9  ", "phq-9"},
    {"enter icd-10 or mmpi-2  ", "enter icd-10 or mmpi-2"},
    {"dsm-5 gad-7  ", "dsm-5 gad-7"},
    {"type-2a  ", "type-2a"},
    {"2-way  ", "2-way"},
    {"well-known  ", "well-known"},
    {"3-4  ", "3 to 4"},
    {"1.5-2  ", "1 point 5 to 2"},
    {"-4 at the start  ", "minus 4 at the start"},
    {"12 -5  ", "12 minus 5"},
    {"x =-2  ", "x = minus 2"},
    {"x=-2  ", "x= minus 2"},
    {"(-2)  ", "( minus 2)"},
    {"probability of-2  ", "probability of minus 2"},
    {"successes in-3  ", "successes in minus 3"},
    {"sign-point5  ", "sign minus point 5"},
    {"-anykey to continue-  ", "-anykey to continue-"},
};

INSTANTIATE_TEST_SUITE_P(ProgramLines, WordingTable, testing::ValuesIn(kProgramLines));
INSTANTIATE_TEST_SUITE_P(DecimalWords, WordingTable, testing::ValuesIn(kDecimalWords));
INSTANTIATE_TEST_SUITE_P(Hyphens, WordingTable, testing::ValuesIn(kHyphens));

TEST(Wording, ControlBytesSeparateWords) {
  EXPECT_EQ(SpokenWording(std::string("a\0b\tc\x1a" "d\x7f", 8)), "a b c d");
}

TEST(BlockEnd, IsALoneDotAmongBlanksAndLineEnds) {
  for (const char* line : {".", ".\r\n", " . \r\n", "\r\n.\r\n"}) EXPECT_TRUE(IsBlockEnd(line)) << line;
  for (const char* line : {"", "\r\n", "..\r\n", ". .\r\n", ".assume\r\n", "point.\r\n"})
    EXPECT_FALSE(IsBlockEnd(line)) << line;
}

struct PcCase {
  std::string pc;
  std::string utf8;
};

TEST(PcToUtf8, DecodesThePcCharacterSet) {
  const PcCase cases[] = {
      {"plain ASCII ~", "plain ASCII ~"},
      {"\x82", "\xC3\xA9"},          // e acute
      {"\x9B", "\xC2\xA2"},          // cent
      {"\xAB", "\xC2\xBD"},          // one half
      {"\xB3", "\xE2\x94\x82"},      // box drawing, light vertical
      {"\xE1", "\xC3\x9F"},          // sharp s
      {"\xE3", "\xCF\x80"},          // pi
      {"\xF1", "\xC2\xB1"},          // plus-minus
      {"\xFD", "\xC2\xB2"},          // superscript two
      {"\xFF", " "},                 // the PC's second blank
      {"a\r\nb", "a  b"},
  };
  for (const PcCase& c : cases) EXPECT_EQ(PcToUtf8(c.pc), c.utf8) << c.pc;
}

// Counts the code points of well-formed UTF-8; -1 at the first malformed sequence.
int CountCodePoints(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++count) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return -1;
    for (size_t k = 1; k < length; ++k)
      if (static_cast<unsigned char>(text[i + k]) >> 6 != 2) return -1;
    i += length;
  }
  return count;
}

TEST(PcToUtf8, EveryByteGivesOneWellFormedCharacter) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(CountCodePoints(PcToUtf8(all)), 256);
  EXPECT_GE(CountCodePoints(PcToUtf8(SpokenWording(all))), 1);
}

// What the synthesizer itself makes of a text: its phoneme names, without stress marks and
// word boundaries.
std::string Phonemes(const std::string& text) {
  std::string plain;
  const void* position = text.c_str();
  while (position) {
    const char* clause = espeak_TextToPhonemes(&position, espeakCHARS_UTF8, 0);
    for (; clause && *clause; ++clause)
      if (*clause != '\'' && *clause != ',' && *clause != ' ') plain += *clause;
  }
  return plain;
}

// The same word by word: stress marks, links and pauses left out.
std::vector<std::string> PhonemeWords(const std::string& text) {
  std::vector<std::string> words(1);
  const void* position = text.c_str();
  while (position) {
    const char* clause = espeak_TextToPhonemes(&position, espeakCHARS_UTF8, 0);
    for (; clause && *clause; ++clause) {
      if (*clause == ' ' || *clause == '|') {
        if (!words.back().empty()) words.emplace_back();
      } else if (*clause == '_') {
        if (clause[1] == '!' || clause[1] == ':') ++clause;
      } else if (*clause != '\'' && *clause != ',' && *clause != ';') {
        words.back() += *clause;
      }
    }
    if (!words.back().empty()) words.emplace_back();
  }
  words.pop_back();
  return words;
}

// The words' phonemes one after another, as a listener hears them run together.
std::string Joined(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& word : words) all += word;
  return all;
}

class HeardWording : public testing::Test {
 protected:
  // Started once and left to the process's end, as the driver does.
  static void SetUpTestSuite() {
    ASSERT_GT(espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT), 0);
    ASSERT_EQ(espeak_SetVoiceByName("en-us"), EE_OK);
  }
  static std::string Heard(const char* received) { return Phonemes(PcToUtf8(SpokenWording(received))); }
  static std::vector<std::string> HeardWords(const char* received) {
    return PhonemeWords(PcToUtf8(SpokenWording(received)));
  }
};

// The word "dot" among the phonemes, stressed or, inside a run of symbols, reduced.
bool ReadsADot(const std::string& phonemes) {
  return phonemes.find(Phonemes("dot")) != std::string::npos || phonemes.find("d@t") != std::string::npos;
}

TEST_F(HeardWording, NoDotIsEverReadOut) {
  std::string printable;
  for (char c = ' '; c < 127; ++c) printable += c;
  // The check can fail: the received bytes as they are would be read with a dot.
  ASSERT_TRUE(ReadsADot(Phonemes("anxiety is point.38")));
  ASSERT_TRUE(ReadsADot(Phonemes(".assume that")));
  ASSERT_TRUE(ReadsADot(Phonemes(printable)));
  for (const WordingCase& c : kProgramLines) EXPECT_FALSE(ReadsADot(Heard(c.received))) << c.received;
  for (const WordingCase& c : kDecimalWords) EXPECT_FALSE(ReadsADot(Heard(c.received))) << c.received;
  EXPECT_FALSE(ReadsADot(Heard(printable.c_str()))) << Heard(printable.c_str());
}

// The names of marks a number shows on the screen, as the synthesizer says them.
std::string MarkHeard(const std::string& phonemes) {
  for (const char* mark : {"dee", "hash", "percent", "plus"})
    if (phonemes.find(Phonemes(mark)) != std::string::npos) return mark;
  return ReadsADot(phonemes) ? "dot" : "";
}

TEST_F(HeardWording, NoNumberIsHeardWithTheNamesOfItsMarks) {
  // The check can fail: the words as the device receives them would be read with the marks.
  ASSERT_EQ(MarkHeard(Phonemes("1.d-20")), "dee");
  ASSERT_EQ(MarkHeard(Phonemes("p is %1.000")), "percent");
  ASSERT_NE(MarkHeard(Phonemes("1.#d+inf")), "");
  ASSERT_EQ(MarkHeard(Phonemes("#5")), "hash");
  for (const WordingCase& c : kProgramLines) {
    if (std::string_view(c.received).find("30%") != std::string_view::npos) continue;  // a percentage
    EXPECT_EQ(MarkHeard(Heard(c.received)), "") << c.received << " is heard " << Heard(c.received);
  }
}

TEST_F(HeardWording, NumbersAndSentenceEndsAreHeardAsSpoken) {
  const WordingCase cases[] = {
      {"anxiety is point.38  ", "anxiety is point three eight"},
      {"3point84  ", "three point eight four"},
      {"is point zero5  ", "is point zero five"},
      {"-point zero5  ", "minus point zero five"},
      {"p is point.373  ", "p is point three seven three"},
      {".assume that about 30%  ", "assume that about thirty percent"},
      {"(test, symptom, etcpoint)  ", "(test, symptom, etc)"},
      {"bottom rowpoint  ", "bottom row"},
      {"is 0point try again.  ", "is zero. try again."},
      {"probability of-point zero5  ", "probability of minus point zero five"},
      {"successes in-point zero zero5  ", "successes in minus point zero zero five"},
      {"successes in 1point23456789012346d+20  ",
       "successes in one point two three four five six seven eight nine zero one two three four six "
       "times ten to the power of 20"},
      {"probability of 1pointd-20  ", "probability of one times ten to the power of minus 20"},
      {"probability of-1.5d-20  ", "probability of minus one point five times ten to the power of minus 20"},
      {".p is %1point zero zero0  ", "p is one point zero zero zero"},
      {".p is %0point zero zero0  ", "p is zero point zero zero zero"},
      {"anxiety is %1point zero zero  ", "anxiety is one point zero zero"},
      {"chi square is %1234.50  ", "chi square is one thousand two hundred thirty-four point five zero"},
      {"chi square is %1996.00  ", "chi square is one thousand nine hundred ninety-six point zero zero"},
      {"chi square is 0point79  ", "chi square is zero point seven nine"},
      {"0 to 32767. try again.  ", "zero to thirty-two thousand seven hundred sixty-seven. try again."},
  };
  for (const WordingCase& c : cases) EXPECT_EQ(Joined(HeardWords(c.received)), Joined(PhonemeWords(c.spoken))) << c.received;
}

// A name with a hyphen is heard as the name, a range with "to", a sign as "minus": what the
// synthesizer makes of the wording, against what it makes of the words written out.
TEST_F(HeardWording, HyphensAreHeardAsNamesRangesOrSigns) {
  const std::string minus = Phonemes("minus");
  // The check can fail: the wording before names had their hyphens read them as sums.
  ASSERT_NE(Phonemes("phq minus 9").find(minus), std::string::npos);
  const WordingCase cases[] = {
      {"enter phq-9  ", "enter phq 9"},
      {"icd-10  ", "icd 10"},
      {"mmpi-2  ", "mmpi 2"},
      {"dsm-5 and gad-7  ", "dsm 5 and gad 7"},
      {"a score of 3-4  ", "a score of three to four"},
      {"-4 at the start  ", "minus four at the start"},
      {"12 -5  ", "twelve minus five"},
      {"x =-2  ", "x equals minus two"},
      {"(-2  ", "minus two"},
      {"probability of-2  ", "probability of minus two"},
  };
  for (const WordingCase& c : cases) {
    EXPECT_EQ(Joined(HeardWords(c.received)), Joined(PhonemeWords(c.spoken))) << c.received;
    const bool sign = std::string_view(c.spoken).find("minus") != std::string_view::npos;
    EXPECT_EQ(Heard(c.received).find(minus) != std::string::npos, sign) << c.received;
  }
}

struct NumberForm {
  const char* screen;    // a line as the page shows it
  const char* received;  // the same line as it reaches the device
};

// The number forms the screen shows: results through their masks, typed answers echoed,
// overflowing results, negative numbers glued to the words before them, exponent forms, and
// whole numbers of four or more digits.
const NumberForm kNumberForms[] = {
    {"anxiety is .38", "anxiety is point.38 "},
    {"is .94", "is point.94 "},
    {"is .05", "is point zero5 "},
    {"BETWEEN .00 AND .99.", "between point zero zero and point.99. "},
    {"anxiety is %1.00", "anxiety is %1point zero zero "},
    {"anxiety is %0.00", "anxiety is %0point zero zero "},
    {"chi square is 0.79", "chi square is 0point79 "},
    {"chi square is 0.00", "chi square is 0point zero zero "},
    {"chi square is 12.35", "chi square is 12point35 "},
    {"chi square is %1234.50", "chi square is %1234.50 "},
    {"chi square is %1996.00", "chi square is %1996.00 "},
    {"chi square is %65530.00", "chi square is %65530.00 "},
    {"p is .373", ".p is point.373 "},
    {"p is .050", "p is point zero50 "},
    {"p is .007", "p is point zero zero7 "},
    {"p is %1.000", ".p is %1point zero zero0 "},
    {".38", "point.38 "},
    {".3", "point.3 "},
    {"0.30", "0point30 "},
    {"3.25", "3point25 "},
    {"10.123456789", "10point123456789 "},
    {"1996", "1996 "},
    {" 1996 32767", ".1996 32767 "},
    {" 12-5", ".12 -5 "},
    {"Probability of-.05", "probability of-point zero5 "},
    {"successes in-.005", "successes in-point zero zero5 "},
    {"Probability of-1.5", "probability of-1.5 "},
    {"Probability of-12.25", "probability of-12.25 "},
    {"successes in 1996.5", "successes in 1996.5 "},
    {"successes in 1.23456789012346D+20", "successes in 1point23456789012346d+20 "},
    {"successes in 1.D+15", "successes in 1pointd+15 "},
    {"Probability of 1.05D-20", "probability of 1point zero5d-20 "},
    {"Probability of-1.5D-20", "probability of-1.5d-20 "},
    {"Probability of-1.79769313486232D+308", "probability of-1.79769313486232d+308 "},
    {"0 TO 32767.  TRY AGAIN.", "0 to 32767. try again. "},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits the line shows after each decimal point that has digits after it, in order.
std::vector<std::string> FractionsShown(std::string_view screen) {
  std::vector<std::string> fractions;
  for (size_t i = 0; i + 1 < screen.size(); ++i) {
    if (screen[i] != '.' || !IsDigit(screen[i + 1])) continue;
    size_t end = i + 1;
    while (end < screen.size() && IsDigit(screen[end])) ++end;
    fractions.emplace_back(screen.substr(i + 1, end - i - 1));
    i = end - 1;
  }
  return fractions;
}

// How many whole numbers from 1,000 to 999,999 the line shows, outside any fraction.
int ThousandsShown(std::string_view screen) {
  int count = 0;
  for (size_t i = 0; i < screen.size();) {
    size_t end = i;
    while (end < screen.size() && IsDigit(screen[end])) ++end;
    bool fraction = i > 0 && screen[i - 1] == '.';
    if (end > i && !fraction && end - i >= 4 && end - i <= 6) ++count;
    i = end > i ? end : i + 1;
  }
  return count;
}

// How often the phonemes of `part` occur in `whole`.
int Occurrences(const std::string& whole, const std::string& part) {
  int count = 0;
  for (size_t at = whole.find(part); at != std::string::npos; at = whole.find(part, at + 1)) ++count;
  return count;
}

TEST_F(HeardWording, DigitsAfterAPointAreHeardOneByOneAsShown) {
  std::vector<std::string> digitSounds;
  for (const char* digit : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) digitSounds.push_back(Phonemes(digit));
  const std::string point = Phonemes("point");
  // The digit a word is heard as, or -1; "four" before a vowel links with an "r".
  auto digitHeard = [&](std::string word) {
    for (const char* link : {"r-", "r"})
      if (word.ends_with(link) && std::find(digitSounds.begin(), digitSounds.end(), word) == digitSounds.end())
        word.resize(word.size() - std::string_view(link).size());
    auto at = std::find(digitSounds.begin(), digitSounds.end(), word);
    return at == digitSounds.end() ? -1 : static_cast<int>(at - digitSounds.begin());
  };
  // The check can fail: as the device receives them, two digits after a point are tens.
  ASSERT_NE(PhonemeWords("point.38"), PhonemeWords("point 3 8"));
  ASSERT_NE(PhonemeWords("0point79"), PhonemeWords("0 point 7 9"));
  for (const NumberForm& form : kNumberForms) {
    const std::vector<std::string> heard = HeardWords(form.received);
    std::vector<std::string> fractionsHeard;
    for (size_t i = 0; i < heard.size(); ++i) {
      if (heard[i] != point) continue;
      std::string digits;
      for (size_t k = i + 1; k < heard.size() && digitHeard(heard[k]) >= 0; ++k)
        digits += static_cast<char>('0' + digitHeard(heard[k]));
      fractionsHeard.push_back(digits);
    }
    EXPECT_EQ(fractionsHeard, FractionsShown(form.screen))
        << "'" << form.screen << "' is heard '" << PcToUtf8(SpokenWording(form.received)) << "'";
  }
}

TEST_F(HeardWording, WholeNumbersOfFourDigitsOrMoreAreNeverHeardAsYears) {
  const std::string thousand = Phonemes("thousand");
  // The check can fail: the bare digits are heard as a year.
  ASSERT_EQ(Occurrences(Phonemes("chi square is 1996.00"), thousand), 0);
  ASSERT_EQ(Occurrences(Phonemes("1996"), thousand), 0);
  int seen = 0;
  for (const NumberForm& form : kNumberForms) {
    seen += ThousandsShown(form.screen);
    EXPECT_EQ(Occurrences(Heard(form.received), thousand), ThousandsShown(form.screen))
        << "'" << form.screen << "' is heard '" << PcToUtf8(SpokenWording(form.received)) << "'";
  }
  EXPECT_GE(seen, 6);
}

TEST(TypedCharacterWording, SaysEachCharacterAsAScreenReaderEchoesIt) {
  const std::pair<std::uint8_t, const char*> cases[] = {
      {'0', "0"},       {'7', "7"},      {'.', "point"}, {'-', "minus"},  {' ', "space"}, {'+', "plus"},
      {'a', "A"},       {'Z', "Z"},      {'e', "E"},     {',', "comma"},  {'"', "quote"}, {'%', "percent"},
      {0x82, "\u00e9"}, {0xFF, "space"}, {'\r', ""},     {'\b', ""},      {0x7F, ""},
  };
  for (const auto& [code, wording] : cases) EXPECT_EQ(TypedCharacterWording(code), wording) << int(code);
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    EXPECT_FALSE(TypedCharacterWording(code).empty()) << code;
  }
}

// Each character typed at a number prompt, as the synthesizer says its echo: a digit as the
// digit, "." and "-" by their names, a letter by its name.
TEST_F(HeardWording, TypedCharactersAreHeardByTheirNames) {
  const std::pair<char, const char*> heard[] = {
      {'3', "three"}, {'0', "zero"}, {'.', "point"}, {'-', "minus"}, {' ', "space"}, {'e', "e"}, {'a', "a"},
  };
  for (const auto& [c, name] : heard) {
    EXPECT_EQ(Joined(PhonemeWords(TypedCharacterWording(static_cast<std::uint8_t>(c)))), Joined(PhonemeWords(name)))
        << c;
  }
  // A letter by its name, never as a word: "a" alone is the letter, not the article.
  EXPECT_EQ(Joined(PhonemeWords(TypedCharacterWording('a'))), Joined(PhonemeWords("A")));
}

}  // namespace

namespace {

// The default pronunciation dictionary: lines in CR LF, each a lower-case key, a blank and a
// spoken form, and each entry changes what the synthesizer says for its word.
TEST_F(HeardWording, DefaultDictionaryEntriesAreWellFormedAndEachChangesTheSound) {
  std::ifstream in(std::string(QUIL_DATA_DIR) + "/QUIL.DIC", std::ios::binary);
  ASSERT_TRUE(in);
  std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  ASSERT_TRUE(file.ends_with("\r\n"));
  int entries = 0;
  for (size_t start = 0; start < file.size(); ++entries) {
    size_t end = file.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    std::string line = file.substr(start, end - start);
    start = end + 2;
    size_t blank = line.find(' ');
    ASSERT_NE(blank, std::string::npos) << line;
    std::string key = line.substr(0, blank);
    std::string spoken = line.substr(blank + 1);
    ASSERT_FALSE(key.empty()) << line;
    for (char c : line) ASSERT_TRUE(c >= ' ' && c < 127) << line;
    for (char c : key) EXPECT_FALSE(c >= 'A' && c <= 'Z') << "a key in capitals never matches: " << line;
    EXPECT_NE(Heard((key + "  ").c_str()), Heard((spoken + "  ").c_str())) << line;
  }
  EXPECT_LE(entries, 250);
}

}  // namespace
