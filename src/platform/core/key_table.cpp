#include "platform/core/key_table.h"

#include <string_view>

namespace {

KeyPress Deliver(std::vector<std::uint8_t> codes) { return {KeyPress::Codes, std::move(codes)}; }
KeyPress Extended(int scanCode) { return Deliver({0, static_cast<std::uint8_t>(scanCode)}); }
KeyPress Swallowed() { return Deliver({}); }
KeyPress ForListener(ListenerKey key) { return {KeyPress::Listener, {}, key}; }

// The character of a key that types one without Shift; 0 for a named key.
char CharacterOf(Key key) {
  const int code = static_cast<int>(key);
  return code >= ' ' && code < 127 ? static_cast<char>(code) : 0;
}

// Keys that only change other keys; the Ctrl keys also silence when pressed alone.
ListenerKey ModifierRole(Key key) {
  switch (key) {
    case Key::LeftCtrl:
    case Key::RightCtrl: return ListenerKey::Ctrl;
    case Key::LeftShift:
    case Key::RightShift:
    case Key::LeftAlt:
    case Key::RightAlt:
    case Key::LeftMeta:
    case Key::RightMeta:
    case Key::CapsLock:
    case Key::NumLock:
    case Key::ScrollLock: return ListenerKey::Modifier;
    default: return ListenerKey::Other;
  }
}

// Ctrl with Left, Up or Down (not with Alt) is the listener's.
ListenerKey ListenerCtrlKey(Key key) {
  switch (key) {
    case Key::Left: return ListenerKey::SayPageAgain;
    case Key::Up: return ListenerKey::Faster;
    case Key::Down: return ListenerKey::Slower;
    default: return ListenerKey::Other;
  }
}

// An extended key and its scan codes: alone, with Shift, with Ctrl, with Alt.
struct ExtendedKey {
  Key key;
  int plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {Key::F1, 59, 84, 94, 104},      {Key::F2, 60, 85, 95, 105},       {Key::F3, 61, 86, 96, 106},
    {Key::F4, 62, 87, 97, 107},      {Key::F5, 63, 88, 98, 108},       {Key::F6, 64, 89, 99, 109},
    {Key::F7, 65, 90, 100, 110},     {Key::F8, 66, 91, 101, 111},      {Key::F9, 67, 92, 102, 112},
    {Key::F10, 68, 93, 103, 113},    {Key::F11, 133, 135, 137, 139},   {Key::F12, 134, 136, 138, 140},
    {Key::Up, 72, 72, 141, 152},     {Key::Down, 80, 80, 145, 160},    {Key::Left, 75, 75, 115, 155},
    {Key::Right, 77, 77, 116, 157},  {Key::Home, 71, 71, 119, 151},    {Key::End, 79, 79, 117, 159},
    {Key::PageUp, 73, 73, 132, 153}, {Key::PageDown, 81, 81, 118, 161}, {Key::Insert, 82, 82, 146, 162},
    {Key::Delete, 83, 83, 147, 163},
};

// The keypad's keys as cursor keys, when Num Lock and Shift do not make them digits.
Key KeypadCursorKey(Key key) {
  switch (key) {
    case Key::Keypad1: return Key::End;
    case Key::Keypad2: return Key::Down;
    case Key::Keypad3: return Key::PageDown;
    case Key::Keypad4: return Key::Left;
    case Key::Keypad6: return Key::Right;
    case Key::Keypad7: return Key::Home;
    case Key::Keypad8: return Key::Up;
    case Key::Keypad9: return Key::PageUp;
    case Key::Keypad0: return Key::Insert;
    case Key::KeypadPeriod: return Key::Delete;
    default: return Key::Unknown;
  }
}

bool IsKeypadDigitKey(Key key) { return (key >= Key::Keypad0 && key <= Key::Keypad9) || key == Key::KeypadPeriod; }

// Alt with a letter gives the letter key's scan code; with a digit of the top row, 120 on.
KeyPress AltKey(char c) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr int kRowStarts[] = {16, 30, 44};
  for (int row = 0; c >= 'a' && c <= 'z' && row < 3; ++row) {
    std::size_t at = kRows[row].find(c);
    if (at != std::string_view::npos) return Extended(kRowStarts[row] + static_cast<int>(at));
  }
  if (c >= '1' && c <= '9') return Extended(120 + c - '1');
  switch (c) {
    case '0': return Extended(129);
    case '-': return Extended(130);
    case '=': return Extended(131);
    default: return Swallowed();
  }
}

// Ctrl with a letter gives 1 to 26, with [ \ ] 27 to 29; with anything else nothing.
KeyPress CtrlKey(char c) {
  if (c >= 'a' && c <= 'z') return Deliver({static_cast<std::uint8_t>(c - 'a' + 1)});
  switch (c) {
    case '[': return Deliver({27});
    case '\\': return Deliver({28});
    case ']': return Deliver({29});
    default: return Swallowed();
  }
}

KeyPress TranslateToCodes(Key key, int modifiers) {
  const bool shift = modifiers & kModShift;
  const bool ctrl = modifiers & kModCtrl;
  // Right Alt is AltGr on many layouts (and Ctrl+Right Alt stands for it on some systems):
  // its characters come as text. Only Left Alt makes Alt combinations.
  const bool altGr = modifiers & kModAltGr;
  const bool alt = altGr || (modifiers & kModLeftAlt);
  const bool leftAlt = (modifiers & kModLeftAlt) && !altGr;

  switch (key) {
    case Key::Return:
    case Key::KeypadEnter:
      if (alt) return {KeyPress::ToggleFullScreen, {}};
      return Deliver({13});
    case Key::Escape: return Deliver({27});
    case Key::Backspace: return Deliver({8});
    case Key::Tab: return shift ? Extended(15) : Deliver({9});
    default: break;
  }
  if (IsKeypadDigitKey(key)) {
    if (leftAlt) return Swallowed();  // the PC composes a character code from these
    const bool numLock = modifiers & kModNumLock;
    if (numLock != shift) return {};  // a digit or the point, from the text it types
    key = KeypadCursorKey(key);
    if (key == Key::Unknown) return Swallowed();  // the middle key, 5
  }
  if (ctrl && !alt && ListenerCtrlKey(key) != ListenerKey::Other) return ForListener(ListenerCtrlKey(key));
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (extended.key != key) continue;
    if (alt) return Extended(extended.alt);
    if (ctrl) return Extended(extended.ctrl);
    return Extended(shift ? extended.shift : extended.plain);
  }
  if (leftAlt) return AltKey(CharacterOf(key));
  if (ctrl && !altGr) return CtrlKey(CharacterOf(key));
  return {};
}

}  // namespace

KeyPress TranslateKey(Key key, int modifiers) {
  KeyPress press = TranslateToCodes(key, modifiers);
  if (press.kind == KeyPress::ToggleFullScreen) press.role = ListenerKey::Modifier;
  else if (press.kind != KeyPress::Listener) press.role = ModifierRole(key);
  return press;
}
