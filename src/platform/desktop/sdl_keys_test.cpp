/*
 * Checks the SDL mapping by itself, keys and then modifiers, and finally chained into
 * TranslateKey, where a mismatch between the two sides would show as wrong bytes.
 */
#include "platform/desktop/sdl_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace {

struct SdlCase {
  int keycode;
  Key key;
};

// SDL's own names for keys reach the neutral codes the shared table is written in.
TEST(SdlKeys, NameTheSharedTablesKeys) {
  // Covers two keycodes sharing one key, characters that go through the ASCII rule, and both ways
  // to Unknown: SDLK_UNKNOWN is 0, and keypad plus lies far above 126.
  constexpr SdlCase kCases[] = {
      {SDLK_RETURN, Key::Return},    {SDLK_RETURN2, Key::Return},    {SDLK_KP_ENTER, Key::KeypadEnter},
      {SDLK_F11, Key::F11},          {SDLK_KP_0, Key::Keypad0},      {SDLK_KP_9, Key::Keypad9},
      {SDLK_KP_PERIOD, Key::KeypadPeriod}, {SDLK_MODE, Key::RightAlt}, {SDLK_RGUI, Key::RightMeta},
      {'a', CharacterKey('a')},      {'7', CharacterKey('7')},       {' ', Key::Space},
      {'\\', CharacterKey('\\')},    {SDLK_KP_PLUS, Key::Unknown},   {SDLK_UNKNOWN, Key::Unknown},
  };
  // The keycode is added to the message because the cases share one line, which alone would not
  // tell them apart.
  for (const SdlCase& c : kCases) EXPECT_EQ(KeyOfSdl(c.keycode), c.key) << c.keycode;
}

TEST(SdlKeys, ModifiersBecomeTheTablesBits) {
  EXPECT_EQ(ModifiersOfSdl(KMOD_NONE), 0);
  EXPECT_EQ(ModifiersOfSdl(KMOD_RSHIFT), kModShift);
  EXPECT_EQ(ModifiersOfSdl(KMOD_RCTRL | KMOD_LALT), kModCtrl | kModLeftAlt);
  EXPECT_EQ(ModifiersOfSdl(KMOD_RALT | KMOD_NUM), kModAltGr | kModNumLock);
  EXPECT_EQ(ModifiersOfSdl(KMOD_CAPS | KMOD_LGUI), 0);
}

// Through both, the desktop's keys give what the PC's give.
TEST(SdlKeys, ThroughTheTable) {
  EXPECT_EQ(TranslateKey(KeyOfSdl(SDLK_F1), ModifiersOfSdl(KMOD_LALT)).codes, (std::vector<std::uint8_t>{0, 104}));
  EXPECT_EQ(TranslateKey(KeyOfSdl('c'), ModifiersOfSdl(KMOD_RCTRL)).codes, (std::vector<std::uint8_t>{3}));
  // Right Alt toggles full screen too, although it makes no Alt combinations with letters.
  EXPECT_EQ(TranslateKey(KeyOfSdl(SDLK_RETURN), ModifiersOfSdl(KMOD_RALT)).kind, KeyPress::ToggleFullScreen);
}

}  // namespace
