// The desktop keyboard as the PC's: key presses and typed text turned into the bytes that
// direct console input delivers. Pure functions of plain values, so that they can be tested
// without a window.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/listener.h"

// What one key press gives the program.
struct KeyPress {
  enum Kind {
    Text,              // an ordinary character: it is taken from the text event that follows
    Codes,             // `codes` (possibly none); the text event that follows is dropped
    ToggleFullScreen,  // Alt+Enter: the window's business, never the program's
    Listener,          // Ctrl+Left, Ctrl+Up, Ctrl+Down: the listener's, never the program's
  };
  Kind kind = Text;
  std::vector<std::uint8_t> codes;  // a character code, or 0 and a scan code
  ListenerKey role = ListenerKey::Other;  // what the key does to the speech
};

// Translates a key press, given its SDL keycode and SDL key modifiers.
KeyPress TranslateKeyDown(int keycode, int modifiers);
