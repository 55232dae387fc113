/*
 * Checks how the bytes of QUIL.DIC become dictionary entries and how a word is then replaced by
 * its spoken form. Cases write the bytes to a test platform, load them, and compare the entries or
 * look words up in them. Loading must come first, because lookup sees nothing but the entries
 * kept: at most 250, in file order, cut at 255 bytes. The last tests pass a loaded dictionary on
 * to PrepareSpeech, where lookup works on whole lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/test/test_platform.h"
#include "speech/speech.h"

namespace {

using namespace std::string_literals;
using Entries = std::vector<std::string>;

// The longest line kept; the rest of a longer line is dropped.
constexpr std::size_t kKeptLineLength = 255;

// The platform ends with this function, so the result can be used afterwards only because the
// entries are strings of their own, not views into the file.
Dictionary LoadFrom(const std::string& fileBytes) {
  TestPlatform platform;
  platform.WriteFile("QUIL.DIC", fileBytes);
  Dictionary dictionary;
  LoadDictionary(platform.files(), dictionary);
  return dictionary;
}

// LookupWord changes its argument in place. Taking the word by value lets a test pass a literal
// and compare the outcome; a word without a match comes back as it went in.
std::string Looked(const Dictionary& dictionary, std::string word) {
  LookupWord(dictionary, word);
  return word;
}

// The bytes are a std::string, not a C string, so that a case can hold a NUL; such a literal needs
// the s suffix or it would stop at the NUL.
struct FileCase {
  std::string name;
  std::string bytes;
  Entries entries;
};

class DictionaryFileTest : public testing::TestWithParam<FileCase> {};

TEST_P(DictionaryFileTest, ReadsTheLines) { EXPECT_EQ(LoadFrom(GetParam().bytes).entries, GetParam().entries); }

// Literals such as "\x1A" "a b\r" are split because a hex escape would otherwise take the
// following "a" as another digit. In BlankLines the first CR ends "a b", the second ends an empty
// line and swallows the LF after it, the third ends another empty line, and the end of the file
// closes "c d": four entries.
INSTANTIATE_TEST_SUITE_P(
    Files, DictionaryFileTest,
    testing::Values(
        FileCase{"Empty", "", {}},
        FileCase{"OnlyCtrlZ", "\x1A", {}},
        FileCase{"CtrlZThenMore", "\x1A" "a b\r", {}},
        FileCase{"Cr", "a b\rc d\r", {"a b", "c d"}},
        FileCase{"CrLf", "a b\r\nc d\r\n", {"a b", "c d"}},
        FileCase{"LastLineWithoutCr", "a b\r\nc d", {"a b", "c d"}},
        FileCase{"LoneLfIsACharacter", "a b\nc d\r", {"a b\nc d"}},
        FileCase{"LfOpeningALine", "\nx", {"\nx"}},
        FileCase{"OnlyTheFirstLfBelongsToTheLineEnd", "a b\r\n\nc d\r", {"a b", "\nc d"}},
        FileCase{"LfCr", "a b\n\rc", {"a b\n", "c"}},
        FileCase{"BlankLines", "a b\r\r\n\rc d", {"a b", "", "", "c d"}},
        FileCase{"OnlyCr", "\r", {""}},
        FileCase{"CtrlZEndsTheFile", "a b\r\n\x1A" "c d\r\n", {"a b"}},
        FileCase{"CtrlZEndsALine", "a b\x1A" "c d", {"a b"}},
        FileCase{"CtrlZAfterCr", "a b\r\x1A\n", {"a b"}},
        FileCase{"NothingTrimmedOrLowerCased", "  Key  Form  \r\n", {"  Key  Form  "}},
        FileCase{"OtherControlBytesAndNulKept", "a\0\t\x1B b\x7F\xFF\r"s, {"a\0\t\x1B b\x7F\xFF"s}}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST(LoadDictionary, MissingFileLeavesItEmpty) {
  TestPlatform platform;
  Dictionary dictionary;
  // The old entry shows that loading empties the dictionary even when there is no file to read.
  dictionary.entries = {"old entry"};
  LoadDictionary(platform.files(), dictionary);
  EXPECT_TRUE(dictionary.entries.empty());
}

TEST(LoadDictionary, UnreadableFileLeavesItEmpty) {
  TestPlatform platform;
  // A directory under the file's name cannot be read as a file; the failure counts as an immediate
  // end, not as an error for the caller.
  std::filesystem::create_directory(platform.PathOf("QUIL.DIC"));
  Dictionary dictionary;
  LoadDictionary(platform.files(), dictionary);
  EXPECT_TRUE(dictionary.entries.empty());
}

// A FIFO nobody writes to reads as an empty file; loading never waits for a writer.
TEST(LoadDictionary, FifoWithoutWriterDoesNotWait) {
  TestPlatform platform;
  ASSERT_TRUE(platform.MakeFifo("QUIL.DIC"));
  Dictionary dictionary;
  LoadDictionary(platform.files(), dictionary);
  EXPECT_TRUE(dictionary.entries.empty());
}

// A device behind the name that never ends is read only so far, and start-up goes on.
TEST(LoadDictionary, EndlessSourceIsReadOnlySoFar) {
  TestPlatform platform;
  std::filesystem::create_symlink("/dev/zero", platform.PathOf("QUIL.DIC"));
  Dictionary dictionary;
  LoadDictionary(platform.files(), dictionary);
  ASSERT_EQ(dictionary.entries.size(), 1u);  // one line of NULs, cut at the line length
  EXPECT_EQ(dictionary.entries[0], std::string(255, '\0'));
}

// Both ends are included: from 1 to 2 gives "w1 s1" and "w2 s2", each ended by CR LF.
std::string NumberedLines(int from, int to) {
  std::string bytes;
  for (int i = from; i <= to; ++i) bytes += "w" + std::to_string(i) + " s" + std::to_string(i) + "\r\n";
  return bytes;
}

TEST(LoadDictionary, KeepsTheFirst250Lines) {
  Dictionary dictionary = LoadFrom(NumberedLines(1, 300));
  ASSERT_EQ(dictionary.entries.size(), 250u);
  EXPECT_EQ(dictionary.entries.front(), "w1 s1");
  EXPECT_EQ(dictionary.entries.back(), "w250 s250");
  EXPECT_EQ(Looked(dictionary, "w250"), "s250");
  EXPECT_EQ(Looked(dictionary, "w251"), "w251");
}

TEST(LoadDictionary, ExactlyFullWithoutFinalCr) {
  // The 249 ended lines leave one place. The unended last line takes it after the reading loop,
  // not at a CR.
  std::string bytes = NumberedLines(1, 249) + "last one";
  Dictionary dictionary = LoadFrom(bytes);
  ASSERT_EQ(dictionary.entries.size(), 250u);
  EXPECT_EQ(Looked(dictionary, "last"), "one");
}

TEST(LoadDictionary, TenThousandLines) {
  Dictionary dictionary = LoadFrom(NumberedLines(1, 10000));
  EXPECT_EQ(dictionary.entries.size(), 250u);
  EXPECT_EQ(Looked(dictionary, "w9999"), "w9999");
  EXPECT_EQ(Looked(dictionary, "w7"), "s7");
}

TEST(LoadDictionary, MebibyteLineIsCutAndTheNextLineRead) {
  std::string longLine = "big " + std::string(1 << 20, 'x');
  Dictionary dictionary = LoadFrom(longLine + "\r\nsmall s\r\n");
  ASSERT_EQ(dictionary.entries.size(), 2u);
  EXPECT_EQ(dictionary.entries[0], longLine.substr(0, kKeptLineLength));
  // The key and its blank, "big ", use 4 of the 255 bytes kept, which leaves 251 for the spoken
  // form.
  EXPECT_EQ(Looked(dictionary, "big"), std::string(kKeptLineLength - 4, 'x'));
  EXPECT_EQ(Looked(dictionary, "small"), "s");
}

// A CR LF that falls on either side of any boundary of the reading is one line end.
TEST(LoadDictionary, LineEndAcrossReadBoundaries) {
  // The line is exactly this long, so its CR stands at offset length and its LF one further. With
  // 4095 the CR is the last byte of a 4096-byte block and the LF the first of the next; a lost CR
  // state would put that LF in front of "next n".
  for (std::size_t length : {254u, 255u, 256u, 511u, 1023u, 4094u, 4095u, 4096u, 8191u, 65535u}) {
    std::string line = "k " + std::string(length - 2, 'v');
    Dictionary dictionary = LoadFrom(line + "\r\nnext n\r\n");
    ASSERT_EQ(dictionary.entries.size(), 2u) << "line of " << length;
    EXPECT_EQ(dictionary.entries[0], line.substr(0, kKeptLineLength));
    EXPECT_EQ(dictionary.entries[1], "next n") << "line of " << length;
  }
}

TEST(LoadDictionary, BinaryBytes) {
  std::string bytes;
  // 37 is odd, so b * 37 takes all 256 byte values once in a round; round * 11 only shifts where
  // the round begins.
  for (int round = 0; round < 64; ++round)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>((b * 37 + round * 11) & 0xFF);
  Dictionary dictionary = LoadFrom(bytes);
  EXPECT_LE(dictionary.entries.size(), 250u);
  for (const std::string& entry : dictionary.entries) {
    EXPECT_LE(entry.size(), kKeptLineLength);
    // A CR ends a line and 1Ah ends the file, so neither can become part of an entry.
    EXPECT_EQ(entry.find('\r'), std::string::npos);
    EXPECT_EQ(entry.find('\x1A'), std::string::npos);
  }
  // The results are not compared: the lookups only have to finish for a word opening with any byte
  // value, including NUL and those above 7Fh.
  for (int b = 0; b < 256; ++b) Looked(dictionary, std::string(1, static_cast<char>(b)) + "x");
  SpeechState speech;
  speech.dictionary = dictionary;
  for (const std::string& entry : dictionary.entries) {
    speech.collectedLine = entry;
    PrepareSpeech(speech);
  }
  EXPECT_EQ(speech.wordBuffer, "");
}

// The file text goes through LoadDictionary as well, so a case covers line splitting and lookup
// together. A result equal to the word means that nothing matched.
struct LookupCase {
  std::string name;
  std::string file;
  std::string word;
  std::string result;
};

class LookupWordTest : public testing::TestWithParam<LookupCase> {};

TEST_P(LookupWordTest, ReplacesByTheFirstMatchingEntry) {
  const LookupCase& c = GetParam();
  EXPECT_EQ(Looked(LoadFrom(c.file), c.word), c.result);
}

// The first blank alone separates key and form: "see  two" has it at index 3, so the form is "
// two" with the second blank kept. In "ok " nothing follows it and the form is empty, which still
// counts as a match.
INSTANTIATE_TEST_SUITE_P(
    Words, LookupWordTest,
    testing::Values(
        LookupCase{"Letters", "mmpi m m p i\r\n", "mmpi", "m m p i"},
        LookupCase{"NoEntries", "", "mmpi", "mmpi"},
        LookupCase{"OnlyCtrlZ", "\x1A", "x", "x"},
        LookupCase{"TwoBlanks", "see  two\r\n", "see", " two"},
        LookupCase{"TrailingBlanksBelongToTheForm", "see two  \r\n", "see", "two  "},
        LookupCase{"EmptySpokenForm", "ok \r\n", "ok", ""},
        LookupCase{"FirstMatchWins", "ab one\r\nab two\r\n", "ab", "one"},
        LookupCase{"LaterEntryMatches", "aa x\r\nab y\r\nac z\r\n", "ac", "z"},
        LookupCase{"KeyIsNotAPrefixOfTheWord", "ab x\r\n", "abc", "abc"},
        LookupCase{"WordIsNotAPrefixOfTheKey", "abc x\r\n", "ab", "ab"},
        LookupCase{"SameFirstCharacterOnly", "a x\r\n", "b", "b"},
        LookupCase{"CapitalKey", "MMPI x\r\nMmpi y\r\n", "mmpi", "mmpi"},
        LookupCase{"PunctuationIsPartOfTheKey", "etc x\r\netc.) y\r\n", "etc.)", "y"},
        LookupCase{"LineWithoutABlankNeverMatches", "abc\r\nabc d\r\n", "abc", "d"},
        LookupCase{"BlankLineMatchesNothing", "\r\n\r\n", "x", "x"},
        LookupCase{"LineOpeningWithABlank", " x\r\nx y\r\n", "x", "y"},
        LookupCase{"EmptyWord", "\r\n \r\n x\r\n", "", ""},
        LookupCase{"LoneLfInTheKey", "a\nb c\r\n", "a\nb", "c"},
        LookupCase{"ReplacementIsNotLookedUpAgain", "a b\r\nb c\r\n", "a", "b"},
        LookupCase{"KeyOfAllTheLineButTheBlank", "key \r\nkey x\r\n", "key", ""},
        LookupCase{"HighBytes", "\xE9t\xE9 summer\r\n", "\xE9t\xE9", "summer"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// The file loaded drives the speech text of whole lines.
TEST(LoadDictionary, DrivesPrepareSpeech) {
  SpeechState speech;
  speech.dictionary = LoadFrom("mmpi m m p i\r\nhalf .5\r\nok \r\nMMPI never\r\n");
  speech.collectedLine = "THE MMPI IS OK AT HALF";
  PrepareSpeech(speech);
  // The line is lower-cased before lookup, so "mmpi" matches and the capital key does not. "ok"
  // becomes empty but the blank after it remains, hence two blanks before "at". "point" is added
  // to the replacement ".5", as the collected line has no full stop.
  EXPECT_EQ(speech.speechText, "the m m p i is  at point.5 ");
}

}  // namespace
