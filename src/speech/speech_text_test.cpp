/*
 * Checks how a collected line becomes speech text, from exact wordings of single lines to random
 * bytes. The tests fill collectedLine, or wordBuffer for AddWord alone, run the call and compare
 * speechText together with the buffer left behind. Both functions append to speechText and keep
 * wordBuffer between calls, so several tests reuse one SpeechState to see what carries over.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "speech/speech.h"

namespace {

using namespace std::string_literals;

// One line with the state it meets. An entry's key runs up to its first blank and the rest is the
// spoken form, so "see  two " speaks " two " with its own blanks.
struct PrepareCase {
  std::string name;
  std::string line;
  std::string speechBefore;         // what the speech text already holds
  std::vector<std::string> entries; // the dictionary
  std::string speechAfter;
};

class PrepareSpeechTest : public testing::TestWithParam<PrepareCase> {};

// Each case starts from a fresh SpeechState, so no word is pending when the line begins.
TEST_P(PrepareSpeechTest, AppendsEachWordWithOneBlank) {
  const PrepareCase& c = GetParam();
  SpeechState speech;
  speech.collectedLine = c.line;
  speech.speechText = c.speechBefore;
  speech.dictionary.entries = c.entries;
  PrepareSpeech(speech);
  EXPECT_EQ(speech.speechText, c.speechAfter);
  EXPECT_EQ(speech.wordBuffer, "") << "a line ends with an empty word buffer";
}

// In "A   B" the first blank ends "a", the second stays in the buffer as a lone blank, and the
// third makes it two blanks, which trim to an empty word: "a " + " " + "b ". A fourth blank is
// again a lone one and is trimmed off "b".
INSTANTIATE_TEST_SUITE_P(
    Lines, PrepareSpeechTest,
    testing::Values(
        PrepareCase{"Capitals", "CLINICAL INFERENCE", "", {}, "clinical inference "},
        PrepareCase{"RunOfBlanksCollapses", "data.  A new probability", "", {}, "data. a new probability "},
        // Of a longer run, each further pair of blanks is an empty word of its own.
        PrepareCase{"ThreeBlanks", "A   B", "", {}, "a  b "},
        PrepareCase{"FourBlanks", "A    B", "", {}, "a  b "},
        PrepareCase{"FiveBlanks", "A     B", "", {}, "a   b "},
        PrepareCase{"DecimalWord", "for anxiety of .38.", "", {}, "for anxiety of point.38. "},
        PrepareCase{"DecimalsInWords", "P = .005 OR 3.84, e.g.", "", {}, "p = point zero zero5 or 3point84, epointg. "},
        PrepareCase{"Punctuation", "Select:", "", {}, "select: "},
        PrepareCase{"EmptyLine", "", "", {}, " "},
        PrepareCase{"OnlyBlanks", "     ", "", {}, " "},
        PrepareCase{"OnlyNuls", "\0\0 \0"s, "", {}, " "},
        PrepareCase{"EdgesTrimmed", "\0  HELLO THERE \0 "s, "", {}, "hello there "},
        PrepareCase{"NulInsideAWordStays", "A\0B"s, "", {}, "a\0b "s},
        PrepareCase{"NulBeforeABlankIsTrimmedOffTheWord", "A\0 B"s, "", {}, "a b "},
        // A NUL between two blanks is a word of its own, trimmed to nothing.
        PrepareCase{"NulBetweenBlanksMakesAnEmptyWord", "A \0 B"s, "", {}, "a  b "},
        PrepareCase{"OnlyCapitalsChange", "@[`{ \xC0\xC9 Z", "", {}, "@[`{ \xC0\xC9 z "},
        PrepareCase{"AfterSpeakStop", "1 Bayesian Inference", ".", {}, ".1 bayesian inference "},
        PrepareCase{"AppendsToWhatIsThere", "Assume that about 30%", ".", {}, ".assume that about 30% "},
        PrepareCase{"DictionaryLetters", "MMPI SCORE", "", {"mmpi m m p i"}, "m m p i score "},
        PrepareCase{"EmptySpokenForm", "OK THEN", "", {"ok "}, " then "},
        PrepareCase{"OnlyAnEmptySpokenForm", "OK", "", {"ok "}, " "},
        PrepareCase{"SpokenFormKeepsItsBlanks", "SEE", "", {"see  two "}, " two  "},
        PrepareCase{"SpokenFormKeepsItsCase", "QUIL", "", {"quil Quilmor"}, "Quilmor "},
        PrepareCase{"ReplacementStartingWithAPoint", "HALF", "", {"half .5"}, "point.5 "},
        PrepareCase{"ReplacementWithAPointInside", "PCT", "", {"pct 0.05 level"}, "0point zero5 level "},
        PrepareCase{"CapitalKeyNeverMatches", "MMPI", "", {"MMPI x", "Mmpi y"}, "mmpi "},
        PrepareCase{"KeyCarriesPunctuation", "ETC.) ETC", "", {"etc.) et cetera"}, "et cetera etc "},
        PrepareCase{"KeyWithoutPunctuationDoesNotMatch", "ETC.)", "", {"etc et cetera"}, "etcpoint) "},
        PrepareCase{"EmptyWordMatchesNothing", "", "", {"", " x", "y z"}, " "}),
    [](const testing::TestParamInfo<PrepareCase>& info) { return info.param.name; });

TEST(PrepareSpeech, RewritesTheCollectedLineLowerCasedAndTrimmed) {
  SpeechState speech;
  // The s suffix is needed because the line starts with a NUL; as a plain literal it would be
  // empty.
  speech.collectedLine = "\0  Is .05 OK?  "s;
  PrepareSpeech(speech);
  // Dictionary and decimal wording work on the word buffer, so ".05" stays as it is in the
  // collected line.
  EXPECT_EQ(speech.collectedLine, "is .05 ok?");
  EXPECT_EQ(speech.speechText, "is point zero5 ok? ");
}

TEST(PrepareSpeech, LinesFollowOneAnother) {
  SpeechState speech;
  // speechText is not cleared between the lines. The empty one adds its single blank, which gives
  // the two blanks before "three".
  for (const char* line : {"ONE  TWO", "", "THREE"}) {
    speech.collectedLine = line;
    PrepareSpeech(speech);
  }
  EXPECT_EQ(speech.speechText, "one two  three ");
}

// The word buffer is program-wide: a lone blank left in it is skipped by AddWord and kept.
TEST(AddWord, LoneBlankIsKept) {
  SpeechState speech;
  speech.wordBuffer = " ";
  speech.speechText = "x";
  AddWord(speech);
  EXPECT_EQ(speech.wordBuffer, " ");
  EXPECT_EQ(speech.speechText, "x");

  speech.collectedLine = "";
  // The loop over an empty line does nothing, so the closing AddWord meets the same lone blank and
  // returns without adding even an empty word.
  PrepareSpeech(speech);
  EXPECT_EQ(speech.wordBuffer, " ") << "an empty line ends with the lone blank still there";
  EXPECT_EQ(speech.speechText, "x");

  // The kept blank becomes the front of " next" and is trimmed off there.
  speech.collectedLine = "NEXT";
  PrepareSpeech(speech);
  EXPECT_EQ(speech.wordBuffer, "");
  EXPECT_EQ(speech.speechText, "xnext ");
}

TEST(AddWord, TrimsLooksUpAndWordsTheDecimal) {
  SpeechState speech;
  speech.dictionary.entries = {"half .5"};
  // Trimming comes first, or the key "half" would not match; the decimal step comes last, so it
  // also words the ".5" supplied by the dictionary.
  speech.wordBuffer = "\0 half \0"s;
  AddWord(speech);
  EXPECT_EQ(speech.speechText, "point.5 ");
  EXPECT_EQ(speech.wordBuffer, "");

  speech.wordBuffer = "  ";
  AddWord(speech);
  EXPECT_EQ(speech.speechText, "point.5  ") << "two blanks are not a lone blank: an empty word";
}

// Lines of any bytes come through whole: the text ends in a blank and holds every byte of
// the line other than blanks, NULs, capitals, and the points and zeros that are worded.
TEST(PrepareSpeech, AnyBytes) {
  // A fixed seed, so that a failing line comes up again on the next run.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 300);
  // Shared by all rounds: only the line and the speech text are reset, so a leftover in wordBuffer
  // would reach the next round.
  SpeechState speech;
  // The first entry speaks "a" as nothing, which is why the check below leaves out that letter.
  // The others replace a word by itself.
  speech.dictionary.entries = {"a ", ". .", "0 0", std::string(1, '\xFF') + " \xFF"};
  for (int n = 0; n < 3000; ++n) {
    std::string line;
    // The first 256 rounds repeat one byte value each, covering every value in turn; later rounds
    // mix them. Length 0 is possible and still yields one blank.
    for (int i = length(random); i > 0; --i) line += static_cast<char>(n < 256 ? n : byte(random));
    speech.collectedLine = line;
    speech.speechText.clear();
    PrepareSpeech(speech);
    ASSERT_FALSE(speech.speechText.empty());
    EXPECT_EQ(speech.speechText.back(), ' ');
    for (char c : line) {
      if (c == ' ' || c == '\0' || (c >= 'A' && c <= 'Z') || c == 'a' || c == '.' || c == '0') continue;
      // Looks only for the byte's presence, not its place or count. The mask prints bytes above
      // 127 as positive numbers where char is signed.
      ASSERT_NE(speech.speechText.find(c), std::string::npos) << "byte " << (c & 0xFF) << " lost";
    }
    EXPECT_EQ(speech.wordBuffer, "");
  }
}

}  // namespace
