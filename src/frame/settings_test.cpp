/*
 * Pins down how LoadSettings turns the bytes of kSettingsFile into four integers, and what StartUp
 * then makes of them. Read runs the loader on a file placed in a TestPlatform, and two
 * parameterized suites feed it tables: one of short texts for the field rules, one of sources that
 * are endless or huge. The later tests go through StartUp on a Harness and look at the page state
 * and the dictionary. Platforms and harnesses are built afresh for each case, so no file carries
 * over to the next.
 */
#include "frame/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "platform/test/test_intruder.h"
#include "testing/harness.h"
#include "testing/page_reader.h"
#include "testing/watchdog.h"

namespace {

struct SettingsCase {
  const char* name;
  std::string file;
  Settings expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case by its name; without it
// the parameter would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

Settings Read(TestPlatform& platform) {
  // No expected result holds a 7, so a field the loader leaves unset shows up; starting from zeros
  // would hide it, since a missing field must read as 0.
  Settings settings{7, 7, 7, 7};
  LoadSettings(platform.files(), settings);
  return settings;
}

class SettingsFile : public testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, ReadsByTheFieldRules) {
  TestPlatform platform;
  platform.WriteFile(kSettingsFile, GetParam().file);
  Settings s = Read(platform);
  const Settings& e = GetParam().expected;
  EXPECT_EQ(s.scaleX, e.scaleX);
  EXPECT_EQ(s.scaleY, e.scaleY);
  EXPECT_EQ(s.voiceOn, e.voiceOn);
  EXPECT_EQ(s.monochrome, e.monochrome);
}

using namespace std::string_literals;

// Missing and non-numeric fields give 0, and a fraction is cut, not rounded (2.9 gives 2).
// Integers keep their low 16 bits, read as signed: 70000 - 65536 = 4464, 4294967297 = 2^32 + 1
// gives 1, and &HFFFF gives -1. The run of nines is 10^100000 - 1, and 65536 divides 10^100000, so
// -1 remains. One literal is split after \x1a because the hex escape would swallow the digit that
// follows, and the s suffix keeps the text behind the NUL, where a plain literal would stop.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFile,
    testing::Values(
        SettingsCase{"medium voice colour", " 2             2 \r\n 1             0 \r\n", {2, 2, 1, 0}},
        SettingsCase{"commas", "2,2\r\n1,0\r\n", {2, 2, 1, 0}},
        SettingsCase{"one line", "2 2 1 0\r\n", {2, 2, 1, 0}},
        SettingsCase{"three and one", "2 2 1\r\n0\r\n", {2, 2, 1, 0}},
        SettingsCase{"only line one", " 3             6 \r\n", {3, 6, 0, 0}},
        SettingsCase{"end mark after line one", " 3             6 \r\n\x1a 1             1 \r\n", {3, 6, 0, 0}},
        SettingsCase{"end mark inside a field", "2 2 1\x1a" "1\r\n", {2, 2, 1, 0}},
        SettingsCase{"LF line ends", "1 1\n1 5\n", {1, 1, 1, 5}},
        SettingsCase{"CR line ends", "1 1\r1 5\r", {1, 1, 1, 5}},
        SettingsCase{"no last line end", "3 6\r\n0 1", {3, 6, 0, 1}},
        SettingsCase{"empty", "", {0, 0, 0, 0}},
        SettingsCase{"fraction", "2.5 2.9 1.0 0", {2, 2, 1, 0}},
        SettingsCase{"low 16 bits", "70000 -70000 65536 4294967297", {4464, -4464, 0, 1}},
        SettingsCase{"signs", "+3 -6 +1 -0", {3, -6, 1, 0}},
        SettingsCase{"hexadecimal", "&H1F &hff &HFFFF &x7fff", {31, 255, -1, 32767}},
        SettingsCase{"not numbers", "abc x2 - +", {0, 0, 0, 0}},
        SettingsCase{"empty fields", "1,,2,3", {1, 0, 2, 3}},
        SettingsCase{"a comma then a line end is an empty field", "1 , 2 ,\r\n 3 , 4", {1, 2, 0, 3}},
        SettingsCase{"digits then letters", "2x 3y 1z 9", {2, 3, 1, 9}},
        SettingsCase{"NUL bytes", "1\0 2 3 4"s, {1, 2, 3, 4}},
        SettingsCase{"leading line ends count as fields", "\r\n\r\n5 6", {0, 0, 5, 6}},
        SettingsCase{"huge number", std::string(100000, '9') + " 1 1 1", {static_cast<std::int16_t>(0xFFFF), 1, 1, 1}}));

TEST(SettingsFileRead, MissingFileGivesZeros) {
  TestPlatform platform;
  Settings s = Read(platform);
  EXPECT_EQ(s.scaleX, 0);
  EXPECT_EQ(s.scaleY, 0);
  EXPECT_EQ(s.voiceOn, 0);
  EXPECT_EQ(s.monochrome, 0);
}

TEST(SettingsFileRead, AnyBytesReadWithoutFault) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    // Round 0 reads 1 MiB; the other rounds read 0 to 1999 bytes.
    std::string bytes(round == 0 ? 1 << 20 : random() % 2000, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    TestPlatform platform;
    platform.WriteFile(kSettingsFile, bytes);
    Read(platform);  // must end, whatever it gives
  }
}

// The twelve files the setup program can write read back as written.
TEST(SettingsFileRead, EveryFileTheSetupWritesReadsBack) {
  for (auto [sx, sy] : {std::pair{1, 1}, {2, 2}, {3, 6}})
    for (int voice : {0, 1})
      for (int mono : {0, 1}) {
        TestPlatform platform;
        platform.WriteFile(kSettingsFile, SettingsText(sx, sy, voice, mono));
        // Two lines of 19 bytes, CR LF included, as in the first case of the table above; a change
        // of length fails here even if the values still read back.
        ASSERT_EQ(platform.ReadFile(kSettingsFile).size(), 38u);
        Settings s = Read(platform);
        EXPECT_EQ(s.scaleX, sx);
        EXPECT_EQ(s.scaleY, sy);
        EXPECT_EQ(s.voiceOn, voice);
        EXPECT_EQ(s.monochrome, mono);
      }
}

// ---- Sources that never end, or are huge: read as if the file ended after 16 MiB.

constexpr long kReadLimit = 16L << 20;
constexpr auto kBound = std::chrono::seconds(60);  // generous; a regression fails instead of hanging

// The first three fields, then blanks up to `offset`, where one more digit stands.
void WriteDigitAt(TestPlatform& platform, long offset) {
  std::string bytes = "1 2 3";
  // The offset is the digit's zero-based index, so the file is offset + 1 bytes long; an offset
  // below 5 would cut into the first three fields. At kReadLimit - 1 the digit is the last byte
  // within the limit and reads as 9; at kReadLimit it lies outside and the field gives 0.
  bytes.resize(static_cast<size_t>(offset), ' ');
  bytes += '9';
  platform.WriteFile(kSettingsFile, bytes);
}

struct EndlessCase {
  const char* name;
  // Puts the settings file in place. It is called in the test body, not when the table is built.
  std::function<void(TestPlatform&)> make;
  Settings expected;
};
void PrintTo(const EndlessCase& c, std::ostream* out) { *out << c.name; }

class EndlessSettingsFile : public testing::TestWithParam<EndlessCase> {};

TEST_P(EndlessSettingsFile, ReadsAsIfItEndedAtTheLimit) {
  // Declared first and so destroyed last, after the platform.
  Watchdog watchdog(kBound);
  TestPlatform platform;
  GetParam().make(platform);
  Settings s = Read(platform);
  const Settings& e = GetParam().expected;
  EXPECT_EQ(s.scaleX, e.scaleX);
  EXPECT_EQ(s.scaleY, e.scaleY);
  EXPECT_EQ(s.voiceOn, e.voiceOn);
  EXPECT_EQ(s.monochrome, e.monochrome);
}

// These names become part of the test names, so they must be unique and hold no spaces, unlike
// those of the first table.
INSTANTIATE_TEST_SUITE_P(
    Sources, EndlessSettingsFile,
    testing::Values(
        // NUL bytes never end the first field; the limit does, and the rest is missing.
        EndlessCase{"LinkToDevZero",
                    [](TestPlatform& p) { std::filesystem::create_symlink("/dev/zero", p.PathOf(kSettingsFile)); },
                    {0, 0, 0, 0}},
        // A hole of a gibibyte after three fields: the fourth runs to the limit and is 0.
        EndlessCase{"SparseGibibyte",
                    [](TestPlatform& p) {
                      // The trailing space ends the third field, so the zero bytes added by the
                      // resize belong to the fourth.
                      p.WriteFile(kSettingsFile, "2 3 1 ");
                      std::filesystem::resize_file(p.PathOf(kSettingsFile), 1L << 30);
                    },
                    {2, 3, 1, 0}},
        EndlessCase{"LastByteInsideTheLimit", [](TestPlatform& p) { WriteDigitAt(p, kReadLimit - 1); }, {1, 2, 3, 9}},
        EndlessCase{"FirstByteBeyondTheLimit", [](TestPlatform& p) { WriteDigitAt(p, kReadLimit); }, {1, 2, 3, 0}}),
    [](const testing::TestParamInfo<EndlessCase>& info) { return info.param.name; });

// A FIFO whose writer never stops: the reading ends while the writer still has plenty to give.
TEST(EndlessSettingsFifo, ReadingEndsWhileTheWriterGoesOn) {
  Watchdog watchdog(kBound);
  TestPlatform platform;
  ASSERT_TRUE(platform.MakeFifo(kSettingsFile));
  constexpr long kBudget = 4 * kReadLimit;  // what the writer gives at most, so this test ends
  FifoWriter writer(platform.PathOf(kSettingsFile), "4 5 6 ", kBudget);
  ASSERT_TRUE(writer.opened());
  Settings s = Read(platform);
  writer.Stop();
  EXPECT_EQ(s.scaleX, 4);
  EXPECT_EQ(s.scaleY, 5);
  EXPECT_EQ(s.voiceOn, 6);
  EXPECT_EQ(s.monochrome, 0);
  // A reader that waited for the end of input would drain all 64 MiB and make the two counts
  // equal.
  EXPECT_LT(writer.written(), kBudget) << "the reading took everything the writer had";
}

// Start-up itself, with the dictionary behind a device too.
TEST(StartUp, EndsWhenBothFilesNeverEnd) {
  Watchdog watchdog(kBound);
  Harness h;
  // Voice must be 1 here, or StartUp would never open the dictionary link.
  h.platform.WriteFile(kSettingsFile, "2 2 1 ");
  std::filesystem::resize_file(h.platform.PathOf(kSettingsFile), 1L << 30);
  std::filesystem::create_symlink("/dev/zero", h.platform.PathOf("QUIL.DIC"));
  StartUp(*h.q);
  EXPECT_EQ(h.q->settings.voiceOn, 1);
  EXPECT_EQ(h.q->page.lineHeight, 20);
}

TEST(StartUp, DerivesThePageStateFromTheSettings) {
  struct Case {
    std::string file;
    int lineHeight;
  };
  // Only a scaleY of 6 or 2 has a line height of its own; 3, and the 0 of an empty file, fall to
  // 15.
  for (const Case& c : {Case{kLarge.Settings(), 50}, Case{kMedium.Settings(), 20}, Case{kSmall.Settings(), 15}, Case{"3 3 0 0", 15}, Case{"", 15}}) {
    Harness h;
    h.Start(c.file);
    const PageState& page = h.q->page;
    EXPECT_EQ(page.lineHeight, c.lineHeight);
    EXPECT_EQ(page.charGap, 1);
    EXPECT_EQ(page.inkColour, 15);
    EXPECT_EQ(page.paperColour, 0);
    EXPECT_EQ(page.savedScaleX, h.q->settings.scaleX);
    EXPECT_EQ(page.savedScaleY, h.q->settings.scaleY);
    EXPECT_EQ(page.scaleX, h.q->settings.scaleX);
  }
}

TEST(StartUp, LoadsTheDictionaryOnlyWhenVoiceIsOne) {
  // The values 2 and -1 show that voice is compared with 1, not tested for being non-zero.
  for (auto [voice, loaded] : {std::pair{1, true}, {2, false}, {0, false}, {-1, false}}) {
    Harness h;
    h.Start(SettingsText(2, 2, voice, 0), "mmpi m m p i\r\n");
    EXPECT_EQ(h.q->speech.dictionary.entries.size(), loaded ? 1u : 0u) << voice;
  }
}

TEST(StartUp, MonochromeIsAnyValueButZero) {
  for (auto [mono, ink] : {std::pair{0, 4}, {1, 15}, {5, 15}, {-3, 15}}) {
    Harness h;
    h.Start(SettingsText(2, 2, 0, mono));
    UseRedInk(h.q->page);
    EXPECT_EQ(h.q->page.inkColour, ink) << mono;
  }
}

}  // namespace
