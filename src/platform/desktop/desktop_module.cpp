// The module of the desktop's window (SDL2, X, BrlAPI and the built-in voice with it).
#include "platform/desktop/desktop_loader.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/voice/builtin_voice.h"
#include "platform/voice/speech_driver.h"

extern "C" __attribute__((visibility("default"))) Platform* quil_make_desktop_platform(const char* title) {
  return MakeDesktopPlatform(title).release();
}

extern "C" __attribute__((visibility("default"))) void quil_hold_sound_device_notice() { HoldSoundDeviceNotice(); }
