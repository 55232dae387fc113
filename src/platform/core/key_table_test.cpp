/*
 * Checks the key table by running one parameterized test over rows of cases, each a key with its
 * modifiers and the kind, bytes and role expected back. Small helper functions build the rows, one
 * for each sort of outcome, so that a row names only what varies. The rows are grouped in suites
 * by the branch of the translation they exercise. TranslateKey depends on its arguments alone, so
 * the cases need no setup and may run in any order.
 */
#include "platform/core/key_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<std::uint8_t>;

// The modifier bits under short names, joined with | in the rows: kCtrl | kAltGr is 2 + 8 = 10.
constexpr int kNone = 0;
constexpr int kShift = kModShift;
// One bit stands for both Ctrl keys, so the rows named for the right Ctrl pass the same bits as
// those for the left.
constexpr int kCtrl = kModCtrl;
// Left Alt alone. It is kept apart from kAltGr because only left Alt makes Alt combinations with
// letters and digits, while either one turns Enter into the full screen toggle.
constexpr int kAlt = kModLeftAlt;
constexpr int kAltGr = kModAltGr;
// Num Lock matters together with Shift: a keypad digit key types its digit when just one of the
// two is on, and acts as a cursor key when both or neither are.
constexpr int kNum = kModNumLock;

// The helpers below fill this by position, so the order of the members is part of their contract.
struct KeyCase {
  const char* name;
  Key keycode;
  int modifiers;
  KeyPress::Kind kind;
  // Empty for every other kind, and also for a key that is swallowed.
  Codes codes;  // for KeyPress::Codes
  // Other is what a key gets that is neither a modifier nor the listener's, so most helpers leave
  // it out.
  ListenerKey role = ListenerKey::Other;
};

// GoogleTest prints a failing parameter through this operator, so a failure names the key instead
// of dumping the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

// A key that gives one byte, such as 13 for Enter.
KeyCase Char(const char* name, Key keycode, int modifiers, std::uint8_t code) {
  return {name, keycode, modifiers, KeyPress::Codes, {code}};
}
// An extended key gives two bytes, a 0 and then the scan code: F1 is 0, 59. The braces list the
// two elements; they do not ask for a count of equal ones.
KeyCase Ext(const char* name, Key keycode, int modifiers, std::uint8_t scanCode) {
  return {name, keycode, modifiers, KeyPress::Codes, {0, scanCode}};
}
// Differs from Nothing in its kind alone, as both expect no bytes. Text tells the backend to
// deliver the characters the key types.
KeyCase FromText(const char* name, Key keycode, int modifiers) { return {name, keycode, modifiers, KeyPress::Text, {}}; }
// Codes with an empty list means the key is swallowed: no bytes are queued, and any text it types
// is dropped as well.
KeyCase Nothing(const char* name, Key keycode, int modifiers) { return {name, keycode, modifiers, KeyPress::Codes, {}}; }
// The role is Modifier although Enter is no modifier key: TranslateKey sets it for the toggle
// before it would look the key up.
KeyCase Toggle(const char* name, Key keycode, int modifiers) {
  return {name, keycode, modifiers, KeyPress::ToggleFullScreen, {}, ListenerKey::Modifier};
}
// No bytes are expected, since the press is the listener's and the program must not see it.
KeyCase Listen(const char* name, Key keycode, int modifiers, ListenerKey key) {
  return {name, keycode, modifiers, KeyPress::Listener, {}, key};
}
// The kind is passed in because modifier keys differ in it. Left Ctrl pressed with its own bit set
// reaches the Ctrl branch, finds no character and is swallowed, while left Shift falls through
// every branch and comes out as Text.
KeyCase Modifier(const char* name, Key keycode, int modifiers, KeyPress::Kind kind, ListenerKey role) {
  return {name, keycode, modifiers, kind, {}, role};
}

class KeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesThePcCodes) {
  const KeyCase& c = GetParam();
  // Bits are passed as they are while the key is held, so a row for a modifier key usually
  // includes that key's own bit.
  KeyPress press = TranslateKey(c.keycode, c.modifiers);
  // The three checks do not stop at the first failure, so one run shows whether kind, bytes and
  // role are each wrong.
  EXPECT_EQ(press.kind, c.kind);
  EXPECT_EQ(press.codes, c.codes);
  EXPECT_EQ(press.role, c.role);
}

// Ordinary characters come from the text event, so that the layout and Shift are honoured;
// the key event gives nothing for them (else they would arrive twice).
INSTANTIATE_TEST_SUITE_P(Typed, KeyTable,
                         testing::Values(FromText("a", CharacterKey('a'), kNone), FromText("Shift+a", CharacterKey('a'), kShift),
                                         FromText("Shift+1 (!)", CharacterKey('1'), kShift), FromText("Shift+2 (@)", CharacterKey('2'), kShift),
                                         FromText("space", CharacterKey(' '), kNone), FromText("digit", CharacterKey('7'), kNum),
                                         FromText("AltGr+q (@ on some layouts)", CharacterKey('q'), kAltGr),
                                         FromText("Ctrl+AltGr+q", CharacterKey('q'), kCtrl | kAltGr),
                                         FromText("keypad 8 with Num Lock", Key::Keypad8, kNum),
                                         FromText("keypad point with Num Lock", Key::KeypadPeriod, kNum),
                                         FromText("keypad plus", Key::Unknown, kNone)));

// Enter, Escape, Backspace and Tab are settled before Ctrl is looked at, so Ctrl+Enter is still
// 13. A letter with Ctrl gives its place in the alphabet: 'c' - 'a' + 1 = 3, and Shift does not
// change it because the key stays 'c'. Ctrl+[ gives 27, the same byte as Escape. Ctrl with a digit
// or a space is swallowed.
INSTANTIATE_TEST_SUITE_P(
    Control, KeyTable,
    testing::Values(Char("Enter", Key::Return, kNone, 13), Char("keypad Enter", Key::KeypadEnter, kNone, 13),
                    Char("Shift+Enter", Key::Return, kShift, 13), Char("Ctrl+Enter", Key::Return, kCtrl, 13),
                    Char("Escape", Key::Escape, kNone, 27), Char("Backspace", Key::Backspace, kNone, 8),
                    Char("Tab", Key::Tab, kNone, 9), Ext("Shift+Tab", Key::Tab, kShift, 15),
                    Char("Ctrl+a", CharacterKey('a'), kCtrl, 1), Char("Ctrl+c", CharacterKey('c'), kCtrl, 3), Char("Ctrl+z", CharacterKey('z'), kCtrl, 26),
                    Char("Ctrl+Shift+c", CharacterKey('c'), kCtrl | kShift, 3), Char("right Ctrl+a", CharacterKey('a'), kCtrl, 1),
                    Char("Ctrl+[", CharacterKey('['), kCtrl, 27), Char("Ctrl+\\", CharacterKey('\\'), kCtrl, 28), Char("Ctrl+]", CharacterKey(']'), kCtrl, 29),
                    Nothing("Ctrl+1", CharacterKey('1'), kCtrl), Nothing("Ctrl+space", CharacterKey(' '), kCtrl)));

// F11 and F12 do not continue the run of the first ten: F10 is 68 but F11 is 133, so they have
// rows of their own. Shift moves a function key to another code, F1 from 59 to 84, but leaves Up
// at 72. Num Lock changes only the keypad, not the separate cursor keys. The Ctrl rows leave out
// Left, Up and Down, which belong to the listener.
INSTANTIATE_TEST_SUITE_P(
    Extended, KeyTable,
    testing::Values(Ext("F1", Key::F1, kNone, 59), Ext("F2", Key::F2, kNone, 60), Ext("F5", Key::F5, kNone, 63),
                    Ext("F9", Key::F9, kNone, 67), Ext("F10", Key::F10, kNone, 68), Ext("F11", Key::F11, kNone, 133),
                    Ext("F12", Key::F12, kNone, 134), Ext("Shift+F1", Key::F1, kShift, 84),
                    Ext("Shift+F10", Key::F10, kShift, 93), Ext("Ctrl+F1", Key::F1, kCtrl, 94),
                    Ext("Alt+F1", Key::F1, kAlt, 104), Ext("Alt+F10", Key::F10, kAlt, 113),
                    Ext("Shift+F12", Key::F12, kShift, 136), Ext("Alt+F12", Key::F12, kAlt, 140),
                    Ext("Up", Key::Up, kNone, 72), Ext("Down", Key::Down, kNone, 80), Ext("Left", Key::Left, kNone, 75),
                    Ext("Right", Key::Right, kNone, 77), Ext("Home", Key::Home, kNone, 71), Ext("End", Key::End, kNone, 79),
                    Ext("PgUp", Key::PageUp, kNone, 73), Ext("PgDn", Key::PageDown, kNone, 81),
                    Ext("Insert", Key::Insert, kNone, 82), Ext("Delete", Key::Delete, kNone, 83),
                    Ext("Shift+Up", Key::Up, kShift, 72), Ext("Up with Num Lock on", Key::Up, kNum, 72),
                    Ext("Ctrl+Right", Key::Right, kCtrl, 116),
                    Ext("Ctrl+End", Key::End, kCtrl, 117), Ext("Ctrl+PgDn", Key::PageDown, kCtrl, 118),
                    Ext("Ctrl+Home", Key::Home, kCtrl, 119), Ext("Ctrl+PgUp", Key::PageUp, kCtrl, 132)));

// The keypad without Num Lock (or with Num Lock and Shift) is the cursor keys.
INSTANTIATE_TEST_SUITE_P(
    Keypad, KeyTable,
    testing::Values(Ext("keypad 8", Key::Keypad8, kNone, 72), Ext("keypad 2", Key::Keypad2, kNone, 80),
                    Ext("keypad 4", Key::Keypad4, kNone, 75), Ext("keypad 6", Key::Keypad6, kNone, 77),
                    Ext("keypad 7", Key::Keypad7, kNone, 71), Ext("keypad 1", Key::Keypad1, kNone, 79),
                    Ext("keypad 9", Key::Keypad9, kNone, 73), Ext("keypad 3", Key::Keypad3, kNone, 81),
                    Ext("keypad 0", Key::Keypad0, kNone, 82), Ext("keypad point", Key::KeypadPeriod, kNone, 83),
                    Ext("Shift+keypad 8 with Num Lock", Key::Keypad8, kNum | kShift, 72),
                    Ext("Ctrl+keypad 6", Key::Keypad6, kCtrl, 116), Nothing("keypad 5", Key::Keypad5, kNone)));

// Ctrl with Left, Up and Down is the listener's own and never reaches the program (the PC's
// codes 0 115, 0 141 and 0 145); with Alt they stay the program's.
INSTANTIATE_TEST_SUITE_P(
    Listener, KeyTable,
    testing::Values(Listen("Ctrl+Left", Key::Left, kCtrl, ListenerKey::SayPageAgain),
                    Listen("Ctrl+Up", Key::Up, kCtrl, ListenerKey::Faster),
                    Listen("Ctrl+Down", Key::Down, kCtrl, ListenerKey::Slower),
                    Listen("right Ctrl+Left", Key::Left, kCtrl, ListenerKey::SayPageAgain),
                    Listen("Ctrl+Shift+Up", Key::Up, kCtrl | kShift, ListenerKey::Faster),
                    Listen("Ctrl+keypad 4", Key::Keypad4, kCtrl, ListenerKey::SayPageAgain),
                    Listen("Ctrl+keypad 8", Key::Keypad8, kCtrl, ListenerKey::Faster),
                    Listen("Ctrl+keypad 2", Key::Keypad2, kCtrl, ListenerKey::Slower),
                    Ext("Ctrl+Alt+Left", Key::Left, kCtrl | kAlt, 155), Ext("Ctrl+Right", Key::Right, kCtrl, 116),
                    FromText("Ctrl+keypad 4 with Num Lock", Key::Keypad4, kCtrl | kNum),
                    Modifier("left Ctrl", Key::LeftCtrl, kCtrl, KeyPress::Codes, ListenerKey::Ctrl),
                    Modifier("right Ctrl", Key::RightCtrl, kCtrl, KeyPress::Codes, ListenerKey::Ctrl),
                    Modifier("left Shift", Key::LeftShift, kShift, KeyPress::Text, ListenerKey::Modifier),
                    Modifier("left Alt", Key::LeftAlt, kAlt, KeyPress::Codes, ListenerKey::Modifier),
                    Modifier("AltGr", Key::RightAlt, kAltGr, KeyPress::Text, ListenerKey::Modifier),
                    Modifier("Caps Lock", Key::CapsLock, kNone, KeyPress::Text, ListenerKey::Modifier)));

// Left Alt with letters and top-row digits gives their PC scan codes; its text is dropped.
INSTANTIATE_TEST_SUITE_P(
    Alt, KeyTable,
    testing::Values(Ext("Alt+q", CharacterKey('q'), kAlt, 16), Ext("Alt+w", CharacterKey('w'), kAlt, 17), Ext("Alt+p", CharacterKey('p'), kAlt, 25),
                    Ext("Alt+a", CharacterKey('a'), kAlt, 30), Ext("Alt+s", CharacterKey('s'), kAlt, 31), Ext("Alt+l", CharacterKey('l'), kAlt, 38),
                    Ext("Alt+z", CharacterKey('z'), kAlt, 44), Ext("Alt+x", CharacterKey('x'), kAlt, 45), Ext("Alt+m", CharacterKey('m'), kAlt, 50),
                    Ext("Alt+Shift+q", CharacterKey('q'), kAlt | kShift, 16), Ext("Ctrl+Alt+q", CharacterKey('q'), kAlt | kCtrl, 16),
                    Ext("Alt+1", CharacterKey('1'), kAlt, 120), Ext("Alt+9", CharacterKey('9'), kAlt, 128), Ext("Alt+0", CharacterKey('0'), kAlt, 129),
                    Ext("Alt+-", CharacterKey('-'), kAlt, 130), Ext("Alt+=", CharacterKey('='), kAlt, 131), Nothing("Alt+,", CharacterKey(','), kAlt),
                    Nothing("Alt+keypad 1 with Num Lock", Key::Keypad1, kAlt | kNum),
                    Nothing("Alt+keypad 1", Key::Keypad1, kAlt), Char("Alt+Escape", Key::Escape, kAlt, 27),
                    Toggle("Alt+Enter", Key::Return, kAlt), Toggle("right Alt+Enter", Key::Return, kAltGr),
                    Toggle("Alt+keypad Enter", Key::KeypadEnter, kAlt), Toggle("Ctrl+Alt+Enter", Key::Return, kAlt | kCtrl)));

}  // namespace
