#include "setup/quilset.h"

#include <span>

#include "pc/console.h"
#include "speech/speech_device.h"

namespace {

using Lines = std::span<const std::string_view>;

constexpr std::string_view kTitleLines[] = {"QUILMOR SETUP", "-anykey to continue-"};
constexpr std::string_view kVoiceLines[] = {"Select:", "1 for voice output", "2 for screen only"};
constexpr std::string_view kPrintSizeLines[] = {"Select Print Size:", "1 is small", "2 is medium", "3 is large"};
constexpr std::string_view kScreenLines[] = {"Select Screen:", "1 is monochrome", "2 is color"};

void SetScales(Quilset& q, std::int16_t scaleX, std::int16_t scaleY) {
  q.page.scaleX = scaleX;
  q.page.scaleY = scaleY;
}

void PlaceLine(Quilset& q, int y, std::string_view text) {
  q.page.cursorX = 10;
  q.page.cursorY = Wrap16(y);
  SetupLine(q, text);
}

// Speaks the lines and the end mark whatever voice is chosen: the pages before the voice
// choice are heard, because a listener cannot choose voice output from a question they
// cannot hear.
void SpeakBeforeTheChoice(Quilset& q, Lines lines) {
  if (!q.speakBeforeTheChoice) return;
  for (std::string_view line : lines) SpeakSetupText(q, line);
  SpeakSetupText(q, ".");
}

// A menu page: the heading one line down from the top margin, the first choice two lines
// lower, every further choice one line lower.
void MenuPage(Quilset& q, Lines lines) {
  NewPage(q.platform);
  const int lineHeight = q.page.lineHeight;
  int y = lineHeight + 10;
  int step = 2 * lineHeight;
  for (std::string_view line : lines) {
    PlaceLine(q, y, line);
    y += step;
    step = lineHeight;
  }
}

// A menu page spoken with voice chosen, line by line, ending with the end mark.
void SpokenMenuPage(Quilset& q, Lines lines) {
  MenuPage(q, lines);
  for (std::string_view line : lines) SpeakSetupLine(q, line);
  SpeakEndMark(q);
}

}  // namespace

void SetupLine(Quilset& q, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    DrawGlyphs(q.page, q.platform.canvas, text.substr(i, 1));
    q.page.cursorX = Wrap16(q.page.cursorX + q.page.charGap);
  }
}

void SpeakSetupText(Quilset& q, std::string_view text) {
  q.speechText.assign(text);
  if (text != ".") q.speechText += ' ';
  Speak(q.platform.files(), q.speechText);
}

void SpeakSetupLine(Quilset& q, std::string_view text) {
  if (q.setupVoice == 1) SpeakSetupText(q, text);
}

void SpeakEndMark(Quilset& q) {
  if (q.setupVoice == 1) SpeakSetupText(q, ".");
}

int WaitSetupKey(Platform& platform) {
  int b = WaitConsoleByte(platform);
  if (b != 0) return b;
  return -WaitConsoleByte(platform);
}

void TitlePage(Quilset& q) {
  NewPage(q.platform);
  PlaceLine(q, 50, kTitleLines[0]);
  SetScales(q, 2, 2);
  PlaceLine(q, 275, kTitleLines[1]);
  SpeakBeforeTheChoice(q, kTitleLines);
  WaitSetupKey(q.platform);
}

void VoicePage(Quilset& q) {
  MenuPage(q, kVoiceLines);
  SpeakBeforeTheChoice(q, kVoiceLines);
  for (;;) {
    int key = WaitSetupKey(q.platform);
    if (key == '1' || key == '2') {
      q.setupVoice = key == '1' ? 1 : 0;
      return;
    }
  }
}

void PrintSizePage(Quilset& q) {
  SpokenMenuPage(q, kPrintSizeLines);
  switch (WaitSetupKey(q.platform)) {
    case '1': SetScales(q, 1, 1); break;
    case '3':
      SetScales(q, 3, 6);
      q.page.lineHeight = 44;  // the 48-dot cells of neighbouring lines overlap
      break;
    default: SetScales(q, 2, 2); break;
  }
}

void ScreenPage(Quilset& q) {
  SpokenMenuPage(q, kScreenLines);
  q.setupMonochrome = WaitSetupKey(q.platform) == '1' ? 1 : 0;
}

bool RunSetup(Quilset& q) {
  TitlePage(q);
  VoicePage(q);
  PrintSizePage(q);
  ScreenPage(q);
  if (!WriteSettings(q)) {
    q.settingsNotSaved = true;
    EndingPage(q, kSettingsNotWrittenLines);
    return false;
  }
  StuffKeys(q.platform, kHandOverKeys);
  return true;
}

void EndingPage(Quilset& q, std::span<const std::string_view> lines) {
  NewPage(q.platform);
  q.page.inkColour = 15;
  int y = 10;
  for (std::string_view line : lines) {
    PlaceLine(q, y, line);
    SpeakSetupLine(q, line);
    y += q.page.lineHeight;
  }
  SpeakEndMark(q);
  WaitSetupKey(q.platform);
}

std::string SettingsNumberText(std::int16_t value) {
  // Widened first: the magnitude of -32768 does not fit 16 bits.
  int magnitude = value < 0 ? -static_cast<int>(value) : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude > 0);
  return (value < 0 ? "-" : " ") + digits;
}

std::string SettingsLine(std::int16_t first, std::int16_t second) {
  std::string line = SettingsNumberText(first) + ' ';
  line.append(14 - line.size() % 14, ' ');
  line += SettingsNumberText(second) + " \r\n";
  return line;
}

bool WriteSettings(Quilset& q) {
  const std::string text = SettingsLine(q.page.scaleX, q.page.scaleY) + SettingsLine(q.setupVoice, q.setupMonochrome);
  Files& files = q.platform.files();
  // A temporary file of its own, so that another QUILSET saving at once, or the leftover of a
  // run cut short, is never written, renamed or removed by this one.
  std::string temporary;
  int handle = files.CreateUnique(kSettingsTempName, temporary);
  if (handle < 0) return false;
  const int size = static_cast<int>(text.size());
  const bool written = files.Write(handle, text.data(), size) == size && files.Sync(handle);
  files.Close(handle);
  if (written && files.Replace(temporary, kSettingsFile)) return true;
  files.Remove(temporary);
  return false;
}

void StuffKeys(Platform& platform, std::string_view text) {
  if (text.empty()) return;
  constexpr int kMaxKeys = 15;  // of the 16 slots the BIOS keeps one free
  BiosDataArea& bios = platform.bios;
  platform.DisableInterrupts();
  int slot = BiosDataArea::kRingStart;
  for (size_t i = 0; i < text.size() && slot < BiosDataArea::kRingStart + 2 * kMaxKeys; ++i) {
    const auto code = static_cast<std::uint8_t>(text[i]);
    if (code != 0) {
      bios.SetWord(slot, code);
    } else if (i + 1 < text.size()) {
      bios.SetWord(slot, static_cast<std::uint16_t>(static_cast<std::uint8_t>(text[++i]) << 8));
    } else {
      break;  // a 0 with no scan code after it is no key
    }
    slot += 2;
  }
  bios.SetWord(BiosDataArea::kHead, BiosDataArea::kRingStart);
  bios.SetWord(BiosDataArea::kTail, static_cast<std::uint16_t>(slot));
  platform.EnableInterrupts();
}
