#include "frame/settings.h"

#include "pc/file_bytes.h"

namespace {

constexpr int kEndOfFile = FileBytes::kEnd;

bool EndsField(int c) { return c == kEndOfFile || c == ' ' || c == ',' || c == '\r' || c == '\n'; }

int DigitValue(int c, int base) {
  int value = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
  return value < base ? value : -1;
}

// One field: an optional sign and decimal digits, or "&", one skipped character and
// hexadecimal digits; whatever follows the digits is passed over. The value accumulates in
// 32 bits and its low 16 bits are the result.
std::int16_t ReadField(FileBytes& in) {
  while (in.Peek() == ' ') in.Skip();
  std::uint32_t value = 0;
  bool negative = false;
  int base = 10;
  if (in.Peek() == '&') {
    base = 16;
    in.Skip();
    if (!EndsField(in.Peek())) in.Skip();
  } else if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Skip();
  }
  for (int digit; !EndsField(in.Peek()) && (digit = DigitValue(in.Peek(), base)) >= 0; in.Skip())
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
  while (!EndsField(in.Peek())) in.Skip();
  // After the field: blanks, then one comma or one line end.
  while (in.Peek() == ' ') in.Skip();
  if (in.Peek() == ',' || in.Peek() == '\n') {
    in.Skip();
  } else if (in.Peek() == '\r') {
    in.Skip();
    if (in.Peek() == '\n') in.Skip();
  }
  if (negative) value = 0u - value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}  // namespace

void LoadSettings(Files& files, Settings& settings) {
  FileBytes in(files, kSettingsFile);
  for (std::int16_t* field : {&settings.scaleX, &settings.scaleY, &settings.voiceOn, &settings.monochrome}) {
    while (in.Peek() == ' ') in.Skip();
    *field = in.Peek() == kEndOfFile ? 0 : ReadField(in);
  }
}
