// The keyboard as the PC's, for every backend: a key press in a neutral key code, with the
// modifiers held, turned into the bytes that direct console input delivers. Each backend maps
// its own events (SDL keycodes, DOM key codes, a terminal's escape sequences) to `Key` at its
// edge; the table itself is pure, so that it is tested without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/listener.h"

// A key by its place on the keyboard. A key that types an ASCII character without Shift is
// that character ('a', '1', '-', ' '); the others are named.
enum class Key : std::uint16_t {
  Unknown = 0,
  Space = ' ',
  Return = 0x100,
  Escape,
  Backspace,
  Tab,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod, KeypadEnter,
  LeftCtrl, RightCtrl, LeftShift, RightShift, LeftAlt, RightAlt, LeftMeta, RightMeta,
  CapsLock, NumLock, ScrollLock,
};

// The key of an ASCII character typed without Shift ('a', '7', '['); Unknown for others.
constexpr Key CharacterKey(char c) { return c > ' ' && c < 127 ? static_cast<Key>(c) : c == ' ' ? Key::Space : Key::Unknown; }

// The modifiers held with a key, as bits.
enum KeyModifier : int {
  kModShift = 1,
  kModCtrl = 2,
  kModLeftAlt = 4,
  kModAltGr = 8,  // right Alt: AltGr on many layouts, its characters come as text
  kModNumLock = 16,
};

// What one key press gives the program.
struct KeyPress {
  enum Kind {
    Text,              // an ordinary character: the backend delivers the text it types
    Codes,             // `codes` (possibly none); any text the key types is dropped
    ToggleFullScreen,  // Alt+Enter: the window's business, never the program's
    Listener,          // Ctrl+Left, Ctrl+Up, Ctrl+Down: the listener's, never the program's
  };
  Kind kind = Text;
  std::vector<std::uint8_t> codes;  // a character code, or 0 and a scan code
  ListenerKey role = ListenerKey::Other;  // what the key does to the speech
};

// Translates a key press, given the key and the KeyModifier bits held.
KeyPress TranslateKey(Key key, int modifiers);
