/*
 * Checks where the display file is looked for, how its text is parsed, what happens when it cannot
 * be read, and which colours high contrast changes. The parsing tests work on strings alone, while
 * the file test makes a temporary folder and walks one path through missing, unreadable and
 * readable.
 */
#include "platform/prefs/display_preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/test/temporary_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(DisplayPreferencesPath, LiesBesideTheSpeechPreferences) {
  EXPECT_EQ(DisplayPreferencesPath("/x/conf", "/home/a"), "/x/conf/quilmor/display.conf");
  EXPECT_EQ(DisplayPreferencesPath(nullptr, "/home/a"), "/home/a/.config/quilmor/display.conf");
  // A relative XDG_CONFIG_HOME is passed over in favour of HOME, not joined to the working
  // directory.
  EXPECT_EQ(DisplayPreferencesPath("conf", "/home/a"), "/home/a/.config/quilmor/display.conf");
  EXPECT_EQ(DisplayPreferencesPath(nullptr, nullptr), "");
}

TEST(DisplayPreferences, KeysAmongCommentsAndBlankLinesTheLastLineWinning) {
  // The carriage return before the newline must not become part of the value, and the spaces
  // around "=" are optional.
  DisplayReading reading = ParseDisplayPreferences("# mine\n\ncontrast = high\r\nbraille=off\n", "d");
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_TRUE(reading.preferences.highContrast);
  EXPECT_FALSE(reading.preferences.braille);
  // Each key ends on its default after first being set the other way, so a reader that kept the
  // first line would fail here.
  reading = ParseDisplayPreferences("contrast = high\ncontrast = normal\nbraille = off\nbraille = on\n", "d");
  EXPECT_TRUE(reading.warnings.empty());
  EXPECT_FALSE(reading.preferences.highContrast);
  EXPECT_TRUE(reading.preferences.braille);
}

struct Malformed {
  const char* text;     // the file also asks for high contrast, which must hold
  const char* ignored;  // the one warning names this
};

TEST(DisplayPreferences, AMalformedLineKeepsItsDefaultAndIsToldInOneLine) {
  // The first case has two bad lines, and its good contrast line comes after the bad one. In the
  // last case the control character in the key must reach the warning as "?".
  const Malformed cases[] = {
      {"contrast = very high\ncontrast = high\nbraille = maybe\n", "braille = maybe"},
      {"contrast = high\ncontrast\n", "\"contrast\""},
      {"contrast = high\nCONTRAST = high\n", "\"CONTRAST\""},
      {"contrast = high\ncolour = 3\n", "unknown key \"colour\" (keys: contrast, braille)"},
      {"contrast = high\n\x01 = \x02\n", "\"?\""},
  };
  for (const Malformed& c : cases) {
    DisplayReading reading = ParseDisplayPreferences(c.text, "display.conf");
    EXPECT_TRUE(reading.preferences.highContrast) << c.text;
    EXPECT_TRUE(reading.preferences.braille) << c.text;
    // Stops the test before back() is called on an empty list.
    ASSERT_GE(reading.warnings.size(), 1u) << c.text;
    EXPECT_EQ(reading.warnings.size(), std::string_view(c.text).starts_with("contrast = very") ? 2u : 1u) << c.text;
    // Warnings come in line order, so the last one belongs to the line named in `ignored`, even in
    // the case that gives two.
    EXPECT_NE(reading.warnings.back().find(c.ignored), std::string::npos) << reading.warnings.back();
    EXPECT_TRUE(reading.warnings.back().starts_with("display.conf line ")) << reading.warnings.back();
  }
}

TEST(DisplayPreferences, AFileThatCannotBeReadGivesTheDefaults) {
  const std::string root = MakeTemporaryFolder("quil-display-");
  const std::string path = DisplayPreferencesPath(root.c_str(), nullptr);
  EXPECT_TRUE(ReadDisplayPreferences(path).warnings.empty());  // missing: silently
  EXPECT_TRUE(ReadDisplayPreferences("").warnings.empty());
  // This also makes the quilmor folder above it, which stays after the remove below and lets the
  // file be created there.
  fs::create_directories(path);  // a folder in its place
  DisplayReading reading = ReadDisplayPreferences(path);
  EXPECT_FALSE(reading.preferences.highContrast);
  ASSERT_EQ(reading.warnings.size(), 1u);
  EXPECT_NE(reading.warnings[0].find("default display preferences used"), std::string::npos) << reading.warnings[0];
  fs::remove(path);
  // The unnamed stream closes at the end of this statement, so the text is in the file before it
  // is read.
  std::ofstream(path) << "contrast = high\n";
  EXPECT_TRUE(ReadDisplayPreferences(path).preferences.highContrast);
  fs::remove_all(root);
}

TEST(PresentedColour, HighContrastShowsTheDarkColoursBright) {
  const DisplayPreferences normal, high{.highContrast = true};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(PresentedColour(colour, normal), colour);
    // The edges matter: 6 becomes 14, while 0 and 7 stay as they are.
    const bool dark = colour >= 1 && colour <= 6;
    EXPECT_EQ(PresentedColour(colour, high), dark ? colour + 8 : colour) << colour;
  }
}

}  // namespace
