#include "setup/quilset.h"

#include <initializer_list>

#include "platform/console.h"
#include "speech/speech_device.h"

namespace {

void SetScales(Quilset& q, std::int16_t scaleX, std::int16_t scaleY) {
  q.page.scaleX = scaleX;
  q.page.scaleY = scaleY;
}

void PlaceLine(Quilset& q, int y, std::string_view text) {
  q.page.cursorX = 10;
  q.page.cursorY = Wrap16(y);
  SetupLine(q, text);
}

// A menu page: the heading one line down from the top margin, the first choice two lines
// lower, every further choice one line lower. Spoken menus end with the end mark.
void MenuPage(Quilset& q, std::initializer_list<std::string_view> lines, bool spoken) {
  NewPage(q.platform);
  const int lineHeight = q.page.lineHeight;
  int y = lineHeight + 10;
  int step = 2 * lineHeight;
  for (std::string_view line : lines) {
    PlaceLine(q, y, line);
    if (spoken) SpeakSetupLine(q, line);
    y += step;
    step = lineHeight;
  }
  if (spoken) SpeakEndMark(q);
}

}  // namespace

void SetupLine(Quilset& q, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    DrawGlyphs(q.page, q.platform.canvas, text.substr(i, 1));
    q.page.cursorX = Wrap16(q.page.cursorX + q.page.charGap);
  }
}

void SpeakSetupLine(Quilset& q, std::string_view text) {
  if (q.setupVoice != 1) return;
  q.speechText.assign(text);
  q.speechText += ' ';
  Speak(q.platform.files(), q.speechText);
}

void SpeakEndMark(Quilset& q) {
  if (q.setupVoice != 1) return;
  q.speechText.assign(1, '.');
  Speak(q.platform.files(), q.speechText);
}

int WaitSetupKey(Platform& platform) {
  int b = WaitConsoleByte(platform);
  if (b != 0) return b;
  return -WaitConsoleByte(platform);
}

void TitlePage(Quilset& q) {
  NewPage(q.platform);
  PlaceLine(q, 50, "QUILMOR SETUP");
  SetScales(q, 2, 2);
  PlaceLine(q, 275, "-anykey to continue-");
  WaitSetupKey(q.platform);
}

void VoicePage(Quilset& q) {
  MenuPage(q, {"Select:", "1 for voice output", "2 for screen only"}, false);
  for (;;) {
    int key = WaitSetupKey(q.platform);
    if (key == '1' || key == '2') {
      q.setupVoice = key == '1' ? 1 : 0;
      return;
    }
  }
}

void PrintSizePage(Quilset& q) {
  MenuPage(q, {"Select Print Size:", "1 is small", "2 is medium", "3 is large"}, true);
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
  MenuPage(q, {"Select Screen:", "1 is monochrome", "2 is color"}, true);
  q.setupMonochrome = WaitSetupKey(q.platform) == '1' ? 1 : 0;
}

void RunSetup(Quilset& q) {
  TitlePage(q);
  VoicePage(q);
  PrintSizePage(q);
  ScreenPage(q);
  WriteSettings(q);
  StuffKeys(q.platform, kHandOverKeys);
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

void WriteSettings(Quilset& q) {
  const std::string text = SettingsLine(q.page.scaleX, q.page.scaleY) + SettingsLine(q.setupVoice, q.setupMonochrome);
  Files& files = q.platform.files();
  // The temporary file is made fresh: a leftover of a run cut short is removed first (a
  // directory is not, and the create then fails, leaving the old settings file as it was).
  files.Remove(kSettingsTempName);
  int handle = files.CreateNew(kSettingsTempName);
  if (handle < 0) return;
  const int size = static_cast<int>(text.size());
  const bool written = files.Write(handle, text.data(), size) == size && files.Sync(handle);
  files.Close(handle);
  if (!written || !files.Replace(kSettingsTempName, kSettingsFile)) files.Remove(kSettingsTempName);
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
