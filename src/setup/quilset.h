// QUILSET: the setup dialogue (voice, print size, screen), the writer of QUILMOR.DAT and
// the keystrokes it leaves in the keyboard buffer for the hand-over to QUILMOR.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "display/page.h"
#include "display/session.h"
#include "pc/platform.h"

// The whole program-wide state of QUILSET. It draws white on black at 3 by 5 from (10, 50)
// until the print size is chosen.
struct Quilset {
  explicit Quilset(Platform& p) : platform(p) {}

  Platform& platform;
  PageState page{.cursorX = 10, .cursorY = 50, .scaleX = 3, .scaleY = 5, .lineHeight = 20, .charGap = 1,
                 .inkColour = 15, .paperColour = 0};
  std::int16_t setupVoice = 0;       // 1 voice output, 0 screen only; written as voiceOn
  std::int16_t setupMonochrome = 0;  // 1 monochrome, 0 colour
  std::string speechText;
  bool settingsNotSaved = false;  // QUILMOR.DAT could not be replaced: the page saying so is shown
  // The title and voice pages are spoken whatever the voice answer, so that a listener hears
  // the question; not where the user's own screen reader reads the pages (a terminal).
  bool speakBeforeTheChoice = true;
};

// The start of the name of the temporary file written whole first, then renamed over
// QUILMOR.DAT.
inline constexpr const char* kSettingsTempName = "QUILMOR.$$$";
// What the command interpreter is to read after QUILSET ends.
inline constexpr std::string_view kHandOverKeys = "QUILMOR\r";

// Runs the four pages in order, writes QUILMOR.DAT and stuffs the hand-over keys. When
// QUILMOR.DAT cannot be replaced, the old file is kept, the page kSettingsNotWrittenLines says
// so, and no keys are stuffed: false then.
bool RunSetup(Quilset& q);

// QUILSET's own pages for what kept it from its end, in the style of the system's own pages:
// capitals, at most 25 characters a line.
inline constexpr std::string_view kSettingsNotWrittenLines[] = {"SETTINGS NOT SAVED:", "QUILMOR.DAT CANNOT BE",
                                                                "WRITTEN HERE.", "PRESS ANY KEY TO END."};
inline constexpr std::string_view kQuilmorMissingLines[] = {"SETTINGS SAVED, BUT", "QUILMOR CANNOT BE FOUND",
                                                            "BESIDE QUILSET.", "PRESS ANY KEY TO END."};

// A page of such lines, white from (10, 10) at the print size chosen, each line drawn and,
// with voice chosen, spoken; then waits for any key.
void EndingPage(Quilset& q, std::span<const std::string_view> lines);

void TitlePage(Quilset& q);
void VoicePage(Quilset& q);
void PrintSizePage(Quilset& q);
void ScreenPage(Quilset& q);

// Draws the text at the cursor glyph by glyph, charGap dots apart. Never speaks.
void SetupLine(Quilset& q, std::string_view text);
// Speaks the text as displayed, followed by one blank; a lone "." (the end mark) as it is.
// The title page and the voice page speak so whatever voice is chosen, unless
// speakBeforeTheChoice is false.
void SpeakSetupText(Quilset& q, std::string_view text);
// With voice chosen, speaks the text followed by one blank.
void SpeakSetupLine(Quilset& q, std::string_view text);
// With voice chosen, speaks a lone "." at the end of a spoken menu.
void SpeakEndMark(Quilset& q);

// Waits without spinning for one key: its character code, or minus the scan code of an
// extended key (both of whose bytes are consumed), so that it matches no character.
int WaitSetupKey(Platform& platform);

// A number as the settings file holds it: a sign position (blank or "-"), then the digits.
std::string SettingsNumberText(std::int16_t value);
// One line of the settings file: the first number, a blank, blanks to the next multiple of
// 14 columns, the second number, a blank, CR LF.
std::string SettingsLine(std::int16_t first, std::int16_t second);

// Writes QUILMOR.DAT from the scales and the two answers, whole or not at all: when it cannot
// be written the old one, if any, is left as it was, and false is returned.
bool WriteSettings(Quilset& q);

// Puts the text into the keyboard buffer as keystrokes, discarding the keys waiting there:
// one word per key, a 0 byte and the byte after it making one extended key. At most 15 keys.
void StuffKeys(Platform& platform, std::string_view text);
