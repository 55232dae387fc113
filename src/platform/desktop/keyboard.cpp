#include "platform/desktop/keyboard.h"

#include <SDL_keycode.h>

#include <array>
#include <string_view>

namespace {

KeyPress Deliver(std::vector<std::uint8_t> codes) { return {KeyPress::Codes, std::move(codes)}; }
KeyPress Extended(int scanCode) { return Deliver({0, static_cast<std::uint8_t>(scanCode)}); }
KeyPress Swallowed() { return Deliver({}); }
KeyPress ForListener(ListenerKey key) { return {KeyPress::Listener, {}, key}; }

// Keys that only change other keys; the Ctrl keys also silence when pressed alone.
ListenerKey ModifierRole(int keycode) {
  switch (keycode) {
    case SDLK_LCTRL:
    case SDLK_RCTRL: return ListenerKey::Ctrl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK: return ListenerKey::Modifier;
    default: return ListenerKey::Other;
  }
}

// Ctrl with Left, Up or Down (not with Alt) is the listener's.
ListenerKey ListenerCtrlKey(int keycode) {
  switch (keycode) {
    case SDLK_LEFT: return ListenerKey::SayPageAgain;
    case SDLK_UP: return ListenerKey::Faster;
    case SDLK_DOWN: return ListenerKey::Slower;
    default: return ListenerKey::Other;
  }
}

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

KeyPress TranslateToCodes(int keycode, int modifiers);

}  // namespace

KeyPress TranslateKeyDown(int keycode, int modifiers) {
  KeyPress press = TranslateToCodes(keycode, modifiers);
  if (press.kind == KeyPress::ToggleFullScreen) press.role = ListenerKey::Modifier;
  else if (press.kind != KeyPress::Listener) press.role = ModifierRole(keycode);
  return press;
}

namespace {

KeyPress TranslateToCodes(int keycode, int modifiers) {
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
  if (ctrl && !alt && ListenerCtrlKey(keycode) != ListenerKey::Other) return ForListener(ListenerCtrlKey(keycode));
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

}  // namespace
