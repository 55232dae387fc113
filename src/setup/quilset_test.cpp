#include "setup/quilset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pc/fonts.h"
#include "host/handover.h"
#include "platform/test/test_platform.h"

namespace {

// A fresh QUILSET on the test platform.
class Setup : public ::testing::Test {
 protected:
  // Runs the dialogue on these keys; true when it ran to its end, false when it was left
  // waiting for a key the script did not give.
  bool Run(std::string_view keys) {
    platform.Type(keys);
    try {
      RunSetup(q);
      return true;
    } catch (const ScriptEnd&) {
      return false;
    }
  }

  TestPlatform platform;
  Quilset q{platform};
};

template <class Param>
class SetupWith : public Setup, public ::testing::WithParamInterface<Param> {};

class Speech : public Setup {};
class Keys : public Setup {};
class Pages : public Setup {};
class WriteSettingsFile : public Setup {};

// The files of the folder whose name says they are a save's temporary file, left behind.
int TemporaryFilesLeft(TestPlatform& platform) {
  int left = 0;
  for (const auto& entry : std::filesystem::directory_iterator(platform.folder()))
    left += entry.path().filename().string().starts_with(std::string(kSettingsTempName) + ".");
  return left;
}
class HandOverKeys : public Setup {};

// The settings file for one-digit values, in its fixed layout: sign blank, digit, twelve
// blanks, sign blank, digit, trailing blank, CR LF; twice.
std::string OneDigitFile(int scaleX, int scaleY, int voice, int mono) {
  auto line = [](int a, int b) {
    return std::string(" ") + char('0' + a) + std::string(12, ' ') + " " + char('0' + b) + " \r\n";
  };
  return line(scaleX, scaleY) + line(voice, mono);
}

struct Answers {
  const char* keys;  // title key, then the three answers
  int scaleX, scaleY, voice, mono;
};
void PrintTo(const Answers& c, std::ostream* os) { *os << "keys \"" << c.keys << "\""; }

class AnswersTest : public SetupWith<Answers> {};

TEST_P(AnswersTest, WritesTheSettingsFileByteForByte) {
  const Answers& a = GetParam();
  ASSERT_TRUE(Run(a.keys));
  const std::string file = platform.ReadFile("QUILMOR.DAT");
  EXPECT_EQ(file.size(), 38u);
  EXPECT_EQ(file, OneDigitFile(a.scaleX, a.scaleY, a.voice, a.mono));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

// Every file QUILSET can write: voice 1 or 2, size 1, 2 or 3, screen 1 or 2.
INSTANTIATE_TEST_SUITE_P(AllTwelve, AnswersTest,
                         ::testing::Values(Answers{"x111", 1, 1, 1, 1}, Answers{"x112", 1, 1, 1, 0},
                                           Answers{"x121", 2, 2, 1, 1}, Answers{"x122", 2, 2, 1, 0},
                                           Answers{"x131", 3, 6, 1, 1}, Answers{"x132", 3, 6, 1, 0},
                                           Answers{"x211", 1, 1, 0, 1}, Answers{"x212", 1, 1, 0, 0},
                                           Answers{"x221", 2, 2, 0, 1}, Answers{"x222", 2, 2, 0, 0},
                                           Answers{"x231", 3, 6, 0, 1}, Answers{"x232", 3, 6, 0, 0}));

struct LiteralFile {
  const char* keys;
  const char* file;
};
void PrintTo(const LiteralFile& c, std::ostream* os) { *os << "keys \"" << c.keys << "\""; }

class LiteralFileTest : public SetupWith<LiteralFile> {};

TEST_P(LiteralFileTest, MatchesTheWrittenOutLayout) {
  ASSERT_TRUE(Run(GetParam().keys));
  EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, LiteralFileTest,
    ::testing::Values(LiteralFile{" 121", " 2             2 \r\n 1             1 \r\n"},   // voice, medium, monochrome
                      LiteralFile{" 232", " 3             6 \r\n 0             0 \r\n"},   // screen only, large, colour
                      LiteralFile{" 122", " 2             2 \r\n 1             0 \r\n"}));  // voice, medium, colour

// The title page and the voice question as they are spoken before the voice choice, whatever
// it is: the displayed text and one blank, as after the choice, and the end mark.
const std::vector<std::string> kBeforeTheChoice = {"QUILMOR SETUP \r\n",      "-anykey to continue- \r\n",
                                                   ".\r\n",                    "Select: \r\n",
                                                   "1 for voice output \r\n", "2 for screen only \r\n",
                                                   ".\r\n"};

TEST_F(Speech, VoiceSpeaksEveryPageLineByLineWithEndMarks) {
  ASSERT_TRUE(Run("x121"));
  std::vector<std::string> expected = kBeforeTheChoice;
  for (const char* line : {"Select Print Size: \r\n", "1 is small \r\n", "2 is medium \r\n", "3 is large \r\n",
                           ".\r\n", "Select Screen: \r\n", "1 is monochrome \r\n", "2 is color \r\n", ".\r\n"})
    expected.push_back(line);
  EXPECT_EQ(platform.vx.Utterances(), expected);
  // Each utterance is the device's full sequence of opens and closes.
  const std::string first = "open(w) close open(rw) write(QUILMOR SETUP ) write(\\r\\n) close open(r) close ";
  EXPECT_EQ(platform.vx.Trace().substr(0, first.size()), first);
}

TEST_F(Speech, ScreenOnlySpeaksOnlyThePagesBeforeTheChoice) {
  ASSERT_TRUE(Run("x232"));
  EXPECT_EQ(platform.vx.Utterances(), kBeforeTheChoice);
}

// A listener who cannot read hears the question whatever voice was chosen before.
TEST_F(Speech, TheTitleAndTheVoiceQuestionAreSpokenWhateverTheVoice) {
  for (std::int16_t voice : {0, 1, 2}) {
    TestPlatform platform;
    Quilset q{platform};
    q.setupVoice = voice;
    platform.Type("x1");
    TitlePage(q);
    VoicePage(q);
    EXPECT_EQ(platform.vx.Utterances(), kBeforeTheChoice) << "voice " << voice;
  }
}

// Where the user's own screen reader reads the pages, nothing is said before the voice
// answer; after "1 for voice output" the pages are spoken as ever, after "2" nothing is.
TEST_F(Speech, WithoutSpeechBeforeTheChoiceOnlyTheVoiceAnswerStartsSpeech) {
  for (const char* answers : {"x121", "x232"}) {
    TestPlatform platform;
    Quilset q{platform};
    q.speakBeforeTheChoice = false;
    platform.Type(answers);
    ASSERT_TRUE(RunSetup(q));
    std::vector<std::string> expected;
    if (answers[1] == '1')
      expected = {"Select Print Size: \r\n", "1 is small \r\n", "2 is medium \r\n", "3 is large \r\n", ".\r\n",
                  "Select Screen: \r\n", "1 is monochrome \r\n", "2 is color \r\n", ".\r\n"};
    EXPECT_EQ(platform.vx.Utterances(), expected) << answers;
  }
}

// The key that leaves the title page cuts its speech before the voice question is said.
TEST_F(Speech, TheTitleKeySilencesTheTitleBeforeTheQuestion) {
  ASSERT_TRUE(Run("x232"));
  const std::string trace = platform.vx.Trace();
  const size_t silence = trace.find("silence");
  ASSERT_NE(silence, std::string::npos) << trace;
  EXPECT_LT(trace.find("write(-anykey to continue- )"), silence);
  EXPECT_GT(trace.find("write(Select: )"), silence);
}

// With no driver VX is the ordinary file; after screen only it keeps the voice page's end.
TEST(SpeechWithoutDriver, TheOrdinaryFileHoldsTheLastUtteranceBeforeTheChoice) {
  TestPlatform platform(VxBinding::OrdinaryFile);
  Quilset q{platform};
  platform.Type("x232");
  RunSetup(q);
  EXPECT_EQ(platform.ReadFile("VX"), ".\r\n");
}

// Keys between the title and the answers, as they reach the console.
struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  int scaleX, scaleY, voice, mono;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTest : public SetupWith<KeyCase> {};

TEST_P(KeyTest, AnswersAsExpected) {
  const KeyCase& c = GetParam();
  ASSERT_TRUE(Run("x" + std::string(c.keys.begin(), c.keys.end())));
  EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), OneDigitFile(c.scaleX, c.scaleY, c.voice, c.mono));
  EXPECT_TRUE(platform.keys.empty());
}

// An extended key is 0 and its scan code; scan codes equal to "1", "2" or "3" must not
// answer anything.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(
        KeyCase{"VoiceIgnoresSpaceAndThree", {' ', '3', '2', '1', '1'}, 1, 1, 0, 1},
        KeyCase{"VoiceIgnoresLettersAndEnter", {'a', 13, 27, '1', '3', '2'}, 3, 6, 1, 0},
        KeyCase{"VoiceIgnoresExtendedOne", {0, '1', '2', '2', '2'}, 2, 2, 0, 0},
        KeyCase{"VoiceIgnoresExtendedTwo", {0, '2', 0, 59, '1', '2', '2'}, 2, 2, 1, 0},
        KeyCase{"SizeLetterIsMedium", {'1', 'q', '1'}, 2, 2, 1, 1},
        KeyCase{"SizeSpaceIsMedium", {'2', ' ', '1'}, 2, 2, 0, 1},
        KeyCase{"SizeExtendedThreeIsMedium", {'2', 0, '3', '1'}, 2, 2, 0, 1},
        KeyCase{"SizeExtendedOneIsMedium", {'2', 0, '1', '1'}, 2, 2, 0, 1},
        KeyCase{"ScreenLetterIsColour", {'2', '1', 'm'}, 1, 1, 0, 0},
        KeyCase{"ScreenSpaceIsColour", {'2', '3', ' '}, 3, 6, 0, 0},
        KeyCase{"ScreenExtendedOneIsColour", {'2', '2', 0, '1'}, 2, 2, 0, 0},
        KeyCase{"ScreenZeroDigitIsColour", {'1', '1', '0'}, 1, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keys, WaitsWithoutSpinningAndWritesNothingBeforeTheLastAnswer) {
  EXPECT_FALSE(Run("x12"));  // left waiting on the screen page
  EXPECT_EQ(platform.waits, 1);
  EXPECT_FALSE(platform.FileExists("QUILMOR.DAT"));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

// ---- The pages, dot by dot.

struct Line {
  int x, y, scaleX, scaleY;
  std::string text;
};

// Paints the lines in order onto a blank page, straight from the font: each glyph a cell
// of 8 * scaleX by 8 * scaleY dots, white where the font bit is set, black elsewhere, one
// dot of gap after each glyph; a later line covers what it overlaps.
Canvas ExpectedPage(const std::vector<Line>& lines) {
  Canvas canvas;
  for (const Line& line : lines) {
    int x0 = line.x;
    for (char c : line.text) {
      const std::uint8_t* rows = &kRomFont8x8[static_cast<std::uint8_t>(c) * 8];
      for (int dy = 0; dy < 8 * line.scaleY; ++dy)
        for (int dx = 0; dx < 8 * line.scaleX; ++dx) {
          bool set = rows[dy / line.scaleY] & (0x80 >> (dx / line.scaleX));
          canvas.Set(x0 + dx, line.y + dy, set ? 15 : 0);
        }
      x0 += 8 * line.scaleX + 1;
    }
  }
  return canvas;
}

int DifferingDots(const Canvas& a, const Canvas& b) {
  int differing = 0;
  for (size_t i = 0; i < a.dots.size(); ++i) differing += a.dots[i] != b.dots[i];
  return differing;
}

struct PageCase {
  const char* name;
  const char* keys;  // the keys that lead to the page; the dialogue then waits on it
  std::vector<Line> lines;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageTest : public SetupWith<PageCase> {};

TEST_P(PageTest, PaintsExactlyItsLines) {
  const PageCase& c = GetParam();
  ASSERT_FALSE(Run(c.keys));
  const int differing = DifferingDots(platform.canvas, ExpectedPage(c.lines));
  EXPECT_EQ(differing, 0);
  if (differing != 0) {
    const std::string png = std::filesystem::path(QUIL_BUILD_DIR) / ("quilset_" + std::string(c.name) + ".png");
    platform.SavePng(png);
    ADD_FAILURE() << "page written to " << png;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTest,
    ::testing::Values(
        PageCase{"Title", "", {{10, 50, 3, 5, "QUILMOR SETUP"}, {10, 275, 2, 2, "-anykey to continue-"}}},
        PageCase{"Voice",
                 "x",
                 {{10, 30, 2, 2, "Select:"}, {10, 70, 2, 2, "1 for voice output"}, {10, 90, 2, 2, "2 for screen only"}}},
        PageCase{"PrintSize",
                 "x1",
                 {{10, 30, 2, 2, "Select Print Size:"},
                  {10, 70, 2, 2, "1 is small"},
                  {10, 90, 2, 2, "2 is medium"},
                  {10, 110, 2, 2, "3 is large"}}},
        PageCase{"ScreenSmall",
                 "x21",
                 {{10, 30, 1, 1, "Select Screen:"}, {10, 70, 1, 1, "1 is monochrome"}, {10, 90, 1, 1, "2 is color"}}},
        PageCase{"ScreenMedium",
                 "x2x",
                 {{10, 30, 2, 2, "Select Screen:"}, {10, 70, 2, 2, "1 is monochrome"}, {10, 90, 2, 2, "2 is color"}}},
        PageCase{"ScreenLarge",
                 "x23",
                 {{10, 54, 3, 6, "Select Screen:"}, {10, 142, 3, 6, "1 is monochrome"}, {10, 186, 3, 6, "2 is color"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pages, LargeScreenLinesOverlapAndTheLaterOneWins) {
  ASSERT_FALSE(Run("x13"));
  // "2 is color" starts at y 186, inside the last 4 rows of the 48-row cells of
  // "1 is monochrome" (142 to 189). Font row 0 of "2" has its own bits; the line above has
  // nothing in its last font row there, so only the later line can have painted them.
  const std::uint8_t row0 = kRomFont8x8['2' * 8];
  const std::uint8_t aboveRow7 = kRomFont8x8['1' * 8 + 7];
  ASSERT_NE(row0, 0);
  for (int y = 186; y < 190; ++y)
    for (int k = 0; k < 8; ++k) {
      const bool set = row0 & (0x80 >> k);
      EXPECT_EQ(platform.canvas.At(10 + 3 * k, y), set ? 15 : 0) << "y " << y << " column " << k;
      if (set) {
        EXPECT_FALSE(aboveRow7 & (0x80 >> k));
      }
    }
}

// ---- The settings file.

struct NumberCase {
  std::int16_t value;
  const char* text;
};
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value; }

class NumberTextTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, SignPositionThenDigits) {
  EXPECT_EQ(SettingsNumberText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest,
                         ::testing::Values(NumberCase{0, " 0"}, NumberCase{6, " 6"}, NumberCase{-1, "-1"},
                                           NumberCase{10, " 10"}, NumberCase{-205, "-205"},
                                           NumberCase{32767, " 32767"}, NumberCase{-32768, "-32768"}));

struct LineCase {
  std::int16_t first, second;
  const char* line;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.first << " and " << c.second; }

class SettingsLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SettingsLineTest, PadsToTheNextMultipleOf14Columns) {
  EXPECT_EQ(SettingsLine(GetParam().first, GetParam().second), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Values, SettingsLineTest,
                         ::testing::Values(LineCase{2, 2, " 2             2 \r\n"},
                                           LineCase{-3, 0, "-3             0 \r\n"},
                                           LineCase{12, -7, " 12           -7 \r\n"},
                                           LineCase{-32768, 32767, "-32768         32767 \r\n"},
                                           LineCase{1234, 5, " 1234          5 \r\n"}));

TEST_F(WriteSettingsFile, ReplacesAnExistingFileWhole) {
  platform.WriteFile("QUILMOR.DAT", std::string(100, 'z'));
  q.page.scaleX = 3;
  q.page.scaleY = 6;
  q.setupVoice = 1;
  WriteSettings(q);
  EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), OneDigitFile(3, 6, 1, 0));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

// A file at the temporary name may be another QUILSET's, saving at the same moment: it is
// neither written nor removed, and the settings are written all the same.
TEST_F(WriteSettingsFile, LeavesAnotherWritersTemporaryFileAlone) {
  platform.WriteFile("QUILMOR.$$$", std::string(60, 'z'));
  q.page.scaleX = 1;
  q.page.scaleY = 1;
  EXPECT_TRUE(WriteSettings(q));
  EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), OneDigitFile(1, 1, 0, 0));
  EXPECT_EQ(platform.ReadFile("QUILMOR.$$$"), std::string(60, 'z'));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

// A folder in the way cannot be replaced: the page says so and waits for a key, nothing is
// stuffed for the hand-over, and the dialogue tells its caller.
TEST_F(WriteSettingsFile, AFolderInTheWayIsToldOnAPageOfItsOwnAndNothingIsHandedOver) {
  std::filesystem::create_directory(platform.PathOf("QUILMOR.DAT"));
  platform.Type("x121");
  EXPECT_THROW(RunSetup(q), ScriptEnd) << "the page waits for a key";
  EXPECT_TRUE(std::filesystem::is_directory(platform.PathOf("QUILMOR.DAT")));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
  EXPECT_EQ(BufferedCommandLine(platform.bios), std::nullopt);
  // Drawn white from (10, 10) at the medium print chosen, and spoken with voice chosen.
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(platform.canvas.At(10 + 2 * k, 10), (kRomFont8x8['S' * 8] & (0x80 >> k)) ? 15 : 0) << k;
  std::vector<std::string> said = platform.vx.Utterances();
  std::vector<std::string> tail(said.end() - 5, said.end());
  std::vector<std::string> expected;
  for (std::string_view line : kSettingsNotWrittenLines) expected.push_back(std::string(line) + " \r\n");
  expected.push_back(".\r\n");
  EXPECT_EQ(tail, expected);
  for (std::string_view line : kSettingsNotWrittenLines) EXPECT_LE(line.size(), 25u) << line;

  TestPlatform again;
  Quilset other{again};
  std::filesystem::create_directory(again.PathOf("QUILMOR.DAT"));
  again.Type("x121 ");
  EXPECT_FALSE(RunSetup(other));
}

// Two saves one after the other never meet, and leave nothing behind.
TEST_F(WriteSettingsFile, EachSaveWritesATemporaryFileOfItsOwn) {
  platform.WriteFile("QUILMOR.DAT", "old");
  std::filesystem::create_directory(platform.PathOf("QUILMOR.$$$"));
  for (int scale : {1, 2}) {
    q.page.scaleX = q.page.scaleY = static_cast<std::int16_t>(scale);
    EXPECT_TRUE(WriteSettings(q));
    EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), OneDigitFile(scale, scale, 0, 0));
  }
  EXPECT_TRUE(std::filesystem::is_directory(platform.PathOf("QUILMOR.$$$")));
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

TEST_F(WriteSettingsFile, AMissingFolderIsToldAndNothingIsHandedOver) {
  std::filesystem::remove_all(platform.folder());
  ASSERT_TRUE(Run("x121 "));
  EXPECT_FALSE(std::filesystem::exists(platform.folder()));
  EXPECT_EQ(BufferedCommandLine(platform.bios), std::nullopt);
}

// ---- Whatever stands at the temporary name or the settings name, nothing is written through it.

constexpr char kPrecious[] = "precious bytes outside the folder";

struct InTheWay {
  const char* name;
  std::function<void(TestPlatform& here, const std::string& precious)> make;
  // What stands at the temporary name before and after: another writer's, left as it is.
  std::filesystem::file_type leftover;
};
void PrintTo(const InTheWay& c, std::ostream* os) { *os << c.name; }

class WriteSettingsInTheWay : public SetupWith<InTheWay> {};

TEST_P(WriteSettingsInTheWay, WritesNothingThroughItAndLeavesTheFileWhole) {
  namespace fs = std::filesystem;
  TestPlatform outside;
  outside.WriteFile("PRECIOUS", kPrecious);
  platform.WriteFile("QUILMOR.DAT", "old settings");
  GetParam().make(platform, outside.PathOf("PRECIOUS"));
  q.page.scaleX = 3;
  q.page.scaleY = 6;
  q.setupVoice = 1;
  WriteSettings(q);

  EXPECT_EQ(outside.ReadFile("PRECIOUS"), kPrecious);
  std::vector<std::string> outsideNames;
  for (const auto& entry : fs::directory_iterator(outside.folder())) outsideNames.push_back(entry.path().filename());
  EXPECT_EQ(outsideNames, std::vector<std::string>{"PRECIOUS"}) << "nothing is created outside the folder";
  const fs::path settings = platform.PathOf("QUILMOR.DAT");
  EXPECT_EQ(fs::symlink_status(settings).type(), fs::file_type::regular);
  EXPECT_EQ(fs::hard_link_count(settings), 1u);
  EXPECT_EQ(platform.ReadFile("QUILMOR.DAT"), OneDigitFile(3, 6, 1, 0));
  EXPECT_EQ(fs::symlink_status(platform.PathOf("QUILMOR.$$$")).type(), GetParam().leftover);
  EXPECT_EQ(TemporaryFilesLeft(platform), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, WriteSettingsInTheWay,
    testing::Values(
        InTheWay{"TemporarySymlinkOutside",
                 [](TestPlatform& here, const std::string& precious) {
                   std::filesystem::create_symlink(precious, here.PathOf("QUILMOR.$$$"));
                 },
                 std::filesystem::file_type::symlink},
        InTheWay{"TemporaryDanglingSymlinkOutside",
                 [](TestPlatform& here, const std::string& precious) {
                   std::filesystem::create_symlink(precious + "-NEW", here.PathOf("QUILMOR.$$$"));
                 },
                 std::filesystem::file_type::symlink},
        InTheWay{"TemporaryHardLinkOutside",
                 [](TestPlatform& here, const std::string& precious) {
                   std::filesystem::create_hard_link(precious, here.PathOf("QUILMOR.$$$"));
                 },
                 std::filesystem::file_type::regular},
        InTheWay{"TemporaryEmptyLeftover", [](TestPlatform& here, const std::string&) { here.WriteFile("QUILMOR.$$$", ""); },
                 std::filesystem::file_type::regular},
        InTheWay{"TemporaryFifo", [](TestPlatform& here, const std::string&) { ASSERT_TRUE(here.MakeFifo("QUILMOR.$$$")); },
                 std::filesystem::file_type::fifo},
        InTheWay{"TemporaryDirectory",
                 [](TestPlatform& here, const std::string&) {
                   std::filesystem::create_directory(here.PathOf("QUILMOR.$$$"));
                 },
                 std::filesystem::file_type::directory},
        InTheWay{"SettingsSymlinkOutside",
                 [](TestPlatform& here, const std::string& precious) {
                   std::filesystem::remove(here.PathOf("QUILMOR.DAT"));
                   std::filesystem::create_symlink(precious, here.PathOf("QUILMOR.DAT"));
                 },
                 std::filesystem::file_type::not_found},
        InTheWay{"SettingsHardLinkOutside",
                 [](TestPlatform& here, const std::string& precious) {
                   std::filesystem::remove(here.PathOf("QUILMOR.DAT"));
                   std::filesystem::create_hard_link(precious, here.PathOf("QUILMOR.DAT"));
                 },
                 std::filesystem::file_type::not_found}),
    [](const testing::TestParamInfo<InTheWay>& info) { return info.param.name; });

// ---- The keyboard buffer.

std::vector<std::uint16_t> RingWords(const BiosDataArea& bios, int count) {
  std::vector<std::uint16_t> words;
  for (int i = 0; i < count; ++i) words.push_back(bios.Word(0x1E + 2 * i));
  return words;
}

TEST_F(HandOverKeys, TheDialogueLeavesQuilmorAndEnterInTheBuffer) {
  platform.bios.SetWord(0x1A, 0x24);  // keys already waiting are discarded
  platform.bios.SetWord(0x1C, 0x28);
  ASSERT_TRUE(Run("x232"));
  EXPECT_EQ(platform.bios.Word(0x1A), 0x1E);
  EXPECT_EQ(platform.bios.Word(0x1C), 0x2E);
  const std::vector<std::uint16_t> expected = {'Q', 'U', 'I', 'L', 'M', 'O', 'R', 0x0D};
  EXPECT_EQ(RingWords(platform.bios, 8), expected);
}

struct StuffCase {
  const char* name;
  std::string text;
  std::vector<std::uint16_t> words;  // the keys stored; the tail follows the last
};
void PrintTo(const StuffCase& c, std::ostream* os) { *os << c.name; }

class StuffKeysTest : public ::testing::TestWithParam<StuffCase> {};

TEST_P(StuffKeysTest, StoresOneWordPerKeyAndNothingPastThem) {
  const StuffCase& c = GetParam();
  TestPlatform platform;
  platform.bios.bytes.fill(0xEE);
  StuffKeys(platform, c.text);
  const int count = static_cast<int>(c.words.size());
  ASSERT_LE(count, 15);
  EXPECT_EQ(platform.bios.Word(0x1A), 0x1E);
  EXPECT_EQ(platform.bios.Word(0x1C), 0x1E + 2 * count);
  EXPECT_EQ(RingWords(platform.bios, count), c.words);
  for (int offset = 0x1E + 2 * count; offset < 0x40; ++offset)
    EXPECT_EQ(platform.bios.bytes[offset], 0xEE) << "offset " << offset;
  for (int offset = 0; offset < 0x1A; ++offset) EXPECT_EQ(platform.bios.bytes[offset], 0xEE);
}

std::vector<std::uint16_t> Repeated(std::uint16_t word, int count) { return std::vector<std::uint16_t>(count, word); }

INSTANTIATE_TEST_SUITE_P(
    Texts, StuffKeysTest,
    ::testing::Values(
        StuffCase{"Plain", "AB", {0x0041, 0x0042}},
        StuffCase{"ExtendedKeyIsOneWord", std::string("A\0\x3B" "B", 4), {0x0041, 0x3B00, 0x0042}},
        StuffCase{"ExtendedKeyWithScanCodeZero", std::string("\0\0Z", 3), {0x0000, 0x005A}},
        StuffCase{"HighCharacterCode", "\xE1", {0x00E1}},
        StuffCase{"LoneZeroAtTheEndIsNoKey", std::string("AB\0", 3), {0x0041, 0x0042}},
        StuffCase{"FifteenKeysFit", std::string(15, 'k'), Repeated('k', 15)},
        StuffCase{"SixteenOrMoreKeysGiveTheFirstFifteen", "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                  {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O'}},
        StuffCase{"TwentyExtendedKeysGiveFifteen", [] {
                    std::string t;
                    for (int i = 0; i < 20; ++i) t += std::string("\0\x48", 2);
                    return t;
                  }(),
                  Repeated(0x4800, 15)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StuffKeys, AnEmptyTextLeavesTheBufferAlone) {
  TestPlatform platform;
  platform.bios.bytes.fill(0xEE);
  StuffKeys(platform, "");
  for (std::uint8_t b : platform.bios.bytes) EXPECT_EQ(b, 0xEE);
}

}  // namespace
