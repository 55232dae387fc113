#include "platform/keyboard.h"

#include <SDL_keycode.h>

#include <array>
#include <string_view>

namespace {

KeyPress Deliver(std::vector<std::uint8_t> codes) { return {KeyPress::Codes, std::move(codes)}; }
KeyPress Extended(int scanCode) { return Deliver({0, static_cast<std::uint8_t>(scanCode)}); }
KeyPress Swallowed() { return Deliver({}); }

// An extended key and its scan codes: alone, with Shift, with Ctrl, with Alt.
struct ExtendedKey {
  int keycode;
  int plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 59, 84, 94, 104},      {SDLK_F2, 60, 85, 95, 105},      {SDLK_F3, 61, 86, 96, 106},
    {SDLK_F4, 62, 87, 97, 107},      {SDLK_F5, 63, 88, 98, 108},      {SDLK_F6, 64, 89, 99, 109},
    {SDLK_F7, 65, 90, 100, 110},     {SDLK_F8, 66, 91, 101, 111},     {SDLK_F9, 67, 92, 102, 112},
    {SDLK_F10, 68, 93, 103, 113},    {SDLK_F11, 133, 135, 137, 139},  {SDLK_F12, 134, 136, 138, 140},
    {SDLK_UP, 72, 72, 141, 152},     {SDLK_DOWN, 80, 80, 145, 160},   {SDLK_LEFT, 75, 75, 115, 155},
    {SDLK_RIGHT, 77, 77, 116, 157},  {SDLK_HOME, 71, 71, 119, 151},   {SDLK_END, 79, 79, 117, 159},
    {SDLK_PAGEUP, 73, 73, 132, 153}, {SDLK_PAGEDOWN, 81, 81, 118, 161}, {SDLK_INSERT, 82, 82, 146, 162},
    {SDLK_DELETE, 83, 83, 147, 163},
};

// The keypad's keys as cursor keys, when Num Lock and Shift do not make them digits.
int KeypadCursorKey(int keycode) {
  switch (keycode) {
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return SDLK_UNKNOWN;
  }
}

bool IsKeypadDigitKey(int keycode) {
  return (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_0) || keycode == SDLK_KP_PERIOD;
}

// Alt with a letter gives the letter key's scan code; with a digit of the top row, 120 on.
KeyPress AltKey(int keycode) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int kRowStarts[] = {16, 30, 44};
  for (int row = 0; keycode >= 'a' && keycode <= 'z' && row < 3; ++row) {
    std::size_t at = kRows[row].find(static_cast<char>(keycode));
    if (at != std::string_view::npos) return Extended(kRowStarts[row] + static_cast<int>(at));
  }
  if (keycode >= '1' && keycode <= '9') return Extended(120 + keycode - '1');
  switch (keycode) {
    case '0': return Extended(129);
    case '-': return Extended(130);
    case '=': return Extended(131);
    default: return Swallowed();
  }
}

// Ctrl with a letter gives 1 to 26, with [ \ ] 27 to 29; with anything else nothing.
KeyPress CtrlKey(int keycode) {
  if (keycode >= 'a' && keycode <= 'z') return Deliver({static_cast<std::uint8_t>(keycode - 'a' + 1)});
  switch (keycode) {
    case '[': return Deliver({27});
    case '\\': return Deliver({28});
    case ']': return Deliver({29});
    default: return Swallowed();
  }
}

}  // namespace

KeyPress TranslateKeyDown(int keycode, int modifiers) {
  const bool alt = modifiers & KMOD_ALT;
  const bool shift = modifiers & KMOD_SHIFT;
  const bool ctrl = modifiers & KMOD_CTRL;
  // Right Alt is AltGr on many layouts (and Ctrl+Right Alt stands for it on some systems):
  // its characters come as text. Only Left Alt makes Alt combinations.
  const bool altGr = modifiers & KMOD_RALT;
  const bool leftAlt = (modifiers & KMOD_LALT) && !altGr;

  switch (keycode) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      if (alt) return {KeyPress::ToggleFullScreen, {}};
      return Deliver({13});
    case SDLK_ESCAPE: return Deliver({27});
    case SDLK_BACKSPACE: return Deliver({8});
    case SDLK_TAB: return shift ? Extended(15) : Deliver({9});
    default: break;
  }
  if (IsKeypadDigitKey(keycode)) {
    if (leftAlt) return Swallowed();  // the PC composes a character code from these
    const bool numLock = modifiers & KMOD_NUM;
    if (numLock != shift) return {};  // a digit or the point, from the text event
    keycode = KeypadCursorKey(keycode);
    if (keycode == SDLK_UNKNOWN) return Swallowed();  // the middle key, 5
  }
  for (const ExtendedKey& key : kExtendedKeys) {
    if (key.keycode != keycode) continue;
    if (alt) return Extended(key.alt);
    if (ctrl) return Extended(key.ctrl);
    return Extended(shift ? key.shift : key.plain);
  }
  if (leftAlt) return AltKey(keycode);
  if (ctrl && !altGr) return CtrlKey(keycode);
  return {};
}

namespace {

// Unicode characters of the PC character set's codes 128 to 255.
constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one character at the start of `text` into `c`; returns the bytes it takes, or
// minus the bytes of a malformed sequence (its lead and the continuation bytes that fit).
int DecodeUtf8(std::string_view text, char32_t& c) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  int length;
  char32_t least;  // the smallest character of this length: anything below is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, least = 0x80, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, least = 0x800, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, least = 0x10000, c = lead & 0x07;
  } else {
    return -1;  // a stray continuation byte or no lead byte at all
  }
  int taken = 1;
  for (; taken < length; ++taken) {
    if (taken >= static_cast<int>(text.size())) return -taken;
    const auto b = static_cast<unsigned char>(text[taken]);
    if (!IsContinuation(b)) return -taken;
    c = c << 6 | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -length;
  return length;
}

}  // namespace

std::uint8_t PcCharacter(char32_t c) {
  if (c >= 1 && c < 0x80) return static_cast<std::uint8_t>(c);
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
    if (kUpperHalf[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return '?';
}

std::vector<std::uint8_t> PcText(std::string_view utf8) {
  std::vector<std::uint8_t> codes;
  while (!utf8.empty()) {
    char32_t c = 0;
    int taken = DecodeUtf8(utf8, c);
    codes.push_back(taken > 0 ? PcCharacter(c) : '?');
    utf8.remove_prefix(taken > 0 ? taken : -taken);
  }
  return codes;
}
