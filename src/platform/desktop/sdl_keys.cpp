/*
 * Turns SDL keycodes and modifier bits into the neutral ones that TranslateKey takes, so that
 * SDL's numbering stays out of the shared key table. A keycode is looked up in a fixed list first
 * and otherwise taken as an ASCII character, while modifiers are mapped bit by bit. Both functions
 * are stateless and can be called in either order.
 */
#include "platform/desktop/sdl_keys.h"

#include <SDL_keycode.h>

namespace {

struct Named {
  int keycode;
  Key key;
};

// Several keycodes may share one key: both Returns are Key::Return, and SDLK_MODE counts as right
// Alt. A non-character key left out of this list, such as keypad plus, becomes Key::Unknown.
constexpr Named kNamed[] = {
    {SDLK_RETURN, Key::Return},       {SDLK_RETURN2, Key::Return},       {SDLK_KP_ENTER, Key::KeypadEnter},
    {SDLK_ESCAPE, Key::Escape},       {SDLK_BACKSPACE, Key::Backspace},  {SDLK_TAB, Key::Tab},
    {SDLK_F1, Key::F1},               {SDLK_F2, Key::F2},                {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},               {SDLK_F5, Key::F5},                {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},               {SDLK_F8, Key::F8},                {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},             {SDLK_F11, Key::F11},              {SDLK_F12, Key::F12},
    {SDLK_UP, Key::Up},               {SDLK_DOWN, Key::Down},            {SDLK_LEFT, Key::Left},
    {SDLK_RIGHT, Key::Right},         {SDLK_HOME, Key::Home},            {SDLK_END, Key::End},
    {SDLK_PAGEUP, Key::PageUp},       {SDLK_PAGEDOWN, Key::PageDown},    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},       {SDLK_KP_0, Key::Keypad0},         {SDLK_KP_1, Key::Keypad1},
    {SDLK_KP_2, Key::Keypad2},        {SDLK_KP_3, Key::Keypad3},         {SDLK_KP_4, Key::Keypad4},
    {SDLK_KP_5, Key::Keypad5},        {SDLK_KP_6, Key::Keypad6},         {SDLK_KP_7, Key::Keypad7},
    {SDLK_KP_8, Key::Keypad8},        {SDLK_KP_9, Key::Keypad9},         {SDLK_KP_PERIOD, Key::KeypadPeriod},
    {SDLK_LCTRL, Key::LeftCtrl},      {SDLK_RCTRL, Key::RightCtrl},      {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},   {SDLK_LALT, Key::LeftAlt},         {SDLK_RALT, Key::RightAlt},
    {SDLK_MODE, Key::RightAlt},       {SDLK_LGUI, Key::LeftMeta},        {SDLK_RGUI, Key::RightMeta},
    {SDLK_CAPSLOCK, Key::CapsLock},   {SDLK_NUMLOCKCLEAR, Key::NumLock}, {SDLK_SCROLLLOCK, Key::ScrollLock},
};

}  // namespace

Key KeyOfSdl(int keycode) {
  // The list has to be searched before the ASCII rule, because SDL gives Return, Escape, Backspace
  // and Tab the values 13, 27, 8 and 9, which would otherwise pass as characters.
  for (const Named& named : kNamed)
    if (named.keycode == keycode) return named.key;
  // SDL names a key that types an ASCII character by that character, unshifted.
  return keycode > 0 && keycode < 127 ? CharacterKey(static_cast<char>(keycode)) : Key::Unknown;
}

// Left and right merge for Shift and Ctrl but stay apart for Alt, since right Alt is AltGr. Bits
// with no counterpart here, such as Caps Lock, are dropped.
int ModifiersOfSdl(int sdlModifiers) {
  int modifiers = 0;
  if (sdlModifiers & KMOD_SHIFT) modifiers |= kModShift;
  if (sdlModifiers & KMOD_CTRL) modifiers |= kModCtrl;
  if (sdlModifiers & KMOD_LALT) modifiers |= kModLeftAlt;
  if (sdlModifiers & KMOD_RALT) modifiers |= kModAltGr;
  if (sdlModifiers & KMOD_NUM) modifiers |= kModNumLock;
  return modifiers;
}
