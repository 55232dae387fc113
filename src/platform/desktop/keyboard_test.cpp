/*
 * Checks TranslateKeyDown against a table of key presses: a row holds a label, an SDL keycode,
 * modifier bits and the kind, bytes and role expected back. Small builder functions make the rows,
 * one for each sort of outcome, so that the suites read as lists of keys. The suites all feed the
 * same parameterized test body, which does the comparing. The translator is a pure function of two
 * integers, so no window, SDL start-up or event queue is needed and no row depends on another.
 */
#include "platform/desktop/keyboard.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

// Shift and Ctrl below are the left-hand bits, while the translator tests two-sided masks; a few
// rows pass KMOD_RCTRL outright to cover the other side.
constexpr int kNone = KMOD_NONE;
constexpr int kShift = KMOD_LSHIFT;
constexpr int kCtrl = KMOD_LCTRL;
constexpr int kAlt = KMOD_LALT;
// Must stay a separate bit from kAlt: 'q' with left Alt gives 0 16, with right Alt it is left to
// the text event.
constexpr int kAltGr = KMOD_RALT;
constexpr int kNum = KMOD_NUM;

// One row of the table. The builders below fill it by position, so a field moved or inserted here
// has to be moved in them as well.
struct KeyCase {
  const char* name;
  int keycode;
  int modifiers;
  KeyPress::Kind kind;
  // Compared for the other kinds too, where it is empty: a Text press that also carried a byte
  // would fail.
  Codes codes;  // for KeyPress::Codes
  ListenerKey role = ListenerKey::Other;
};

// Google Test prints a failing parameter through this, so a report shows the label instead of raw
// bytes. It has to stay in KeyCase's namespace to be found.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

KeyCase Char(const char* name, int keycode, int modifiers, std::uint8_t code) {
  return {name, keycode, modifiers, KeyPress::Codes, {code}};
}
// The leading 0 marks the second byte as a scan code: F1 is 0 59, whereas a lone 59 would be the
// character ';'.
KeyCase Ext(const char* name, int keycode, int modifiers, std::uint8_t scanCode) {
  return {name, keycode, modifiers, KeyPress::Codes, {0, scanCode}};
}
KeyCase FromText(const char* name, int keycode, int modifiers) { return {name, keycode, modifiers, KeyPress::Text, {}}; }
// Empty bytes under Codes are not the same as FromText's empty bytes under Text: here the
// following text event is dropped too, so the press gives the program nothing.
KeyCase Nothing(const char* name, int keycode, int modifiers) { return {name, keycode, modifiers, KeyPress::Codes, {}}; }
// The role is Modifier because TranslateKeyDown sets it for the toggle itself; ModifierRole would
// give Other for Enter.
KeyCase Toggle(const char* name, int keycode, int modifiers) {
  return {name, keycode, modifiers, KeyPress::ToggleFullScreen, {}, ListenerKey::Modifier};
}
// The role comes from TranslateToCodes, and TranslateKeyDown must leave it alone: ModifierRole
// would turn it into Other for an arrow key.
KeyCase Listen(const char* name, int keycode, int modifiers, ListenerKey key) {
  return {name, keycode, modifiers, KeyPress::Listener, {}, key};
}
// The kind is a parameter because modifier keys take different paths: Ctrl arrives with its own
// bit set and is swallowed by CtrlKey, left Alt likewise by AltKey, while Shift, AltGr and Caps
// Lock match nothing and come out as Text.
KeyCase Modifier(const char* name, int keycode, int modifiers, KeyPress::Kind kind, ListenerKey role) {
  return {name, keycode, modifiers, kind, {}, role};
}

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesThePcCodes) {
  const KeyCase& c = GetParam();
  KeyPress press = TranslateKeyDown(c.keycode, c.modifiers);
  EXPECT_EQ(press.kind, c.kind);
  EXPECT_EQ(press.codes, c.codes);
  EXPECT_EQ(press.role, c.role);
}

// Ordinary characters come from the text event, so that the layout and Shift are honoured;
// the key event gives nothing for them (else they would arrive twice).
INSTANTIATE_TEST_SUITE_P(Typed, KeyTable,
                         testing::Values(FromText("a", 'a', kNone), FromText("Shift+a", 'a', kShift),
                                         FromText("Shift+1 (!)", '1', kShift), FromText("Shift+2 (@)", '2', kShift),
                                         FromText("space", ' ', kNone), FromText("digit", '7', kNum),
                                         FromText("AltGr+q (@ on some layouts)", 'q', kAltGr),
                                         FromText("Ctrl+AltGr+q", 'q', kCtrl | kAltGr),
                                         FromText("keypad 8 with Num Lock", SDLK_KP_8, kNum),
                                         FromText("keypad point with Num Lock", SDLK_KP_PERIOD, kNum),
                                         FromText("keypad plus", SDLK_KP_PLUS, kNone)));

// Ctrl with a letter gives its place in the alphabet, so z is 'z' - 'a' + 1 = 26, and adding Shift
// changes nothing. Enter, Escape, Backspace and Tab are settled before the Ctrl rules are reached,
// which is why Ctrl+Enter is still 13.
INSTANTIATE_TEST_SUITE_P(
    Control, KeyTable,
    testing::Values(Char("Enter", SDLK_RETURN, kNone, 13), Char("keypad Enter", SDLK_KP_ENTER, kNone, 13),
                    Char("Shift+Enter", SDLK_RETURN, kShift, 13), Char("Ctrl+Enter", SDLK_RETURN, kCtrl, 13),
                    Char("Escape", SDLK_ESCAPE, kNone, 27), Char("Backspace", SDLK_BACKSPACE, kNone, 8),
                    Char("Tab", SDLK_TAB, kNone, 9), Ext("Shift+Tab", SDLK_TAB, kShift, 15),
                    Char("Ctrl+a", 'a', kCtrl, 1), Char("Ctrl+c", 'c', kCtrl, 3), Char("Ctrl+z", 'z', kCtrl, 26),
                    Char("Ctrl+Shift+c", 'c', kCtrl | kShift, 3), Char("right Ctrl+a", 'a', KMOD_RCTRL, 1),
                    Char("Ctrl+[", '[', kCtrl, 27), Char("Ctrl+\\", '\\', kCtrl, 28), Char("Ctrl+]", ']', kCtrl, 29),
                    Nothing("Ctrl+1", '1', kCtrl), Nothing("Ctrl+space", ' ', kCtrl)));

// F1 to F10 run in step: F1 is 59, then 84 with Shift, 94 with Ctrl and 104 with Alt, and F10 is 9
// more in each run. F11 and F12 lie outside those runs, from 133 to 140. Shift leaves the cursor
// keys' codes as they are, and Num Lock matters just to keypad keycodes, so Up stays 72 with it
// on.
INSTANTIATE_TEST_SUITE_P(
    Extended, KeyTable,
    testing::Values(Ext("F1", SDLK_F1, kNone, 59), Ext("F2", SDLK_F2, kNone, 60), Ext("F5", SDLK_F5, kNone, 63),
                    Ext("F9", SDLK_F9, kNone, 67), Ext("F10", SDLK_F10, kNone, 68), Ext("F11", SDLK_F11, kNone, 133),
                    Ext("F12", SDLK_F12, kNone, 134), Ext("Shift+F1", SDLK_F1, kShift, 84),
                    Ext("Shift+F10", SDLK_F10, kShift, 93), Ext("Ctrl+F1", SDLK_F1, kCtrl, 94),
                    Ext("Alt+F1", SDLK_F1, kAlt, 104), Ext("Alt+F10", SDLK_F10, kAlt, 113),
                    Ext("Shift+F12", SDLK_F12, kShift, 136), Ext("Alt+F12", SDLK_F12, kAlt, 140),
                    Ext("Up", SDLK_UP, kNone, 72), Ext("Down", SDLK_DOWN, kNone, 80), Ext("Left", SDLK_LEFT, kNone, 75),
                    Ext("Right", SDLK_RIGHT, kNone, 77), Ext("Home", SDLK_HOME, kNone, 71), Ext("End", SDLK_END, kNone, 79),
                    Ext("PgUp", SDLK_PAGEUP, kNone, 73), Ext("PgDn", SDLK_PAGEDOWN, kNone, 81),
                    Ext("Insert", SDLK_INSERT, kNone, 82), Ext("Delete", SDLK_DELETE, kNone, 83),
                    Ext("Shift+Up", SDLK_UP, kShift, 72), Ext("Up with Num Lock on", SDLK_UP, kNum, 72),
                    Ext("Ctrl+Right", SDLK_RIGHT, kCtrl, 116),
                    Ext("Ctrl+End", SDLK_END, kCtrl, 117), Ext("Ctrl+PgDn", SDLK_PAGEDOWN, kCtrl, 118),
                    Ext("Ctrl+Home", SDLK_HOME, kCtrl, 119), Ext("Ctrl+PgUp", SDLK_PAGEUP, kCtrl, 132)));

// The keypad without Num Lock (or with Num Lock and Shift) is the cursor keys.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyTable,
    testing::Values(Ext("keypad 8", SDLK_KP_8, kNone, 72), Ext("keypad 2", SDLK_KP_2, kNone, 80),
                    Ext("keypad 4", SDLK_KP_4, kNone, 75), Ext("keypad 6", SDLK_KP_6, kNone, 77),
                    Ext("keypad 7", SDLK_KP_7, kNone, 71), Ext("keypad 1", SDLK_KP_1, kNone, 79),
                    Ext("keypad 9", SDLK_KP_9, kNone, 73), Ext("keypad 3", SDLK_KP_3, kNone, 81),
                    Ext("keypad 0", SDLK_KP_0, kNone, 82), Ext("keypad point", SDLK_KP_PERIOD, kNone, 83),
                    Ext("Shift+keypad 8 with Num Lock", SDLK_KP_8, kNum | kShift, 72),
                    Ext("Ctrl+keypad 6", SDLK_KP_6, kCtrl, 116), Nothing("keypad 5", SDLK_KP_5, kNone)));

// Ctrl with Left, Up and Down is the listener's own and never reaches the program (the PC's
// codes 0 115, 0 141 and 0 145); with Alt they stay the program's.
INSTANTIATE_TEST_SUITE_P(
    Listener, KeyTable,
    testing::Values(Listen("Ctrl+Left", SDLK_LEFT, kCtrl, ListenerKey::SayPageAgain),
                    Listen("Ctrl+Up", SDLK_UP, kCtrl, ListenerKey::Faster),
                    Listen("Ctrl+Down", SDLK_DOWN, kCtrl, ListenerKey::Slower),
                    Listen("right Ctrl+Left", SDLK_LEFT, KMOD_RCTRL, ListenerKey::SayPageAgain),
                    Listen("Ctrl+Shift+Up", SDLK_UP, kCtrl | kShift, ListenerKey::Faster),
                    Listen("Ctrl+keypad 4", SDLK_KP_4, kCtrl, ListenerKey::SayPageAgain),
                    Listen("Ctrl+keypad 8", SDLK_KP_8, kCtrl, ListenerKey::Faster),
                    Listen("Ctrl+keypad 2", SDLK_KP_2, kCtrl, ListenerKey::Slower),
                    Ext("Ctrl+Alt+Left", SDLK_LEFT, kCtrl | kAlt, 155), Ext("Ctrl+Right", SDLK_RIGHT, kCtrl, 116),
                    FromText("Ctrl+keypad 4 with Num Lock", SDLK_KP_4, kCtrl | kNum),
                    Modifier("left Ctrl", SDLK_LCTRL, kCtrl, KeyPress::Codes, ListenerKey::Ctrl),
                    Modifier("right Ctrl", SDLK_RCTRL, KMOD_RCTRL, KeyPress::Codes, ListenerKey::Ctrl),
                    Modifier("left Shift", SDLK_LSHIFT, kShift, KeyPress::Text, ListenerKey::Modifier),
                    Modifier("left Alt", SDLK_LALT, kAlt, KeyPress::Codes, ListenerKey::Modifier),
                    Modifier("AltGr", SDLK_RALT, kAltGr, KeyPress::Text, ListenerKey::Modifier),
                    Modifier("Caps Lock", SDLK_CAPSLOCK, kNone, KeyPress::Text, ListenerKey::Modifier)));

// Left Alt with letters and top-row digits gives their PC scan codes; its text is dropped.
INSTANTIATE_TEST_SUITE_P(
    Alt, KeyTable,
    testing::Values(Ext("Alt+q", 'q', kAlt, 16), Ext("Alt+w", 'w', kAlt, 17), Ext("Alt+p", 'p', kAlt, 25),
                    Ext("Alt+a", 'a', kAlt, 30), Ext("Alt+s", 's', kAlt, 31), Ext("Alt+l", 'l', kAlt, 38),
                    Ext("Alt+z", 'z', kAlt, 44), Ext("Alt+x", 'x', kAlt, 45), Ext("Alt+m", 'm', kAlt, 50),
                    Ext("Alt+Shift+q", 'q', kAlt | kShift, 16), Ext("Ctrl+Alt+q", 'q', kAlt | kCtrl, 16),
                    Ext("Alt+1", '1', kAlt, 120), Ext("Alt+9", '9', kAlt, 128), Ext("Alt+0", '0', kAlt, 129),
                    Ext("Alt+-", '-', kAlt, 130), Ext("Alt+=", '=', kAlt, 131), Nothing("Alt+,", ',', kAlt),
                    Nothing("Alt+keypad 1 with Num Lock", SDLK_KP_1, kAlt | kNum),
                    Nothing("Alt+keypad 1", SDLK_KP_1, kAlt), Char("Alt+Escape", SDLK_ESCAPE, kAlt, 27),
                    Toggle("Alt+Enter", SDLK_RETURN, kAlt), Toggle("right Alt+Enter", SDLK_RETURN, kAltGr),
                    Toggle("Alt+keypad Enter", SDLK_KP_ENTER, kAlt), Toggle("Ctrl+Alt+Enter", SDLK_RETURN, kAlt | kCtrl)));

}  // namespace
