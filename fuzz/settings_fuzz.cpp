// LoadSettings on any QUILMOR.DAT: it never fails, and a 1Ah byte ends the file wherever
// it stands, also past the reader's first buffer.
#include <algorithm>

#include "frame/settings.h"
#include "fuzz_support.h"

namespace {

Settings Load(std::string_view file) {
  WriteFuzzFile(kSettingsFile, file);
  Settings settings;
  settings.scaleX = settings.scaleY = settings.voiceOn = settings.monochrome = 77;  // all overwritten
  LoadSettings(FuzzFiles(), settings);
  return settings;
}

bool Same(const Settings& a, const Settings& b) {
  return a.scaleX == b.scaleX && a.scaleY == b.scaleY && a.voiceOn == b.voiceOn && a.monochrome == b.monochrome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file = InputBytes(data, size);
  const Settings whole = Load(file);
  const std::size_t ctrlZ = file.find('\x1A');
  if (ctrlZ != std::string_view::npos)
    FuzzCheck(Same(whole, Load(file.substr(0, ctrlZ))), "the bytes after 1Ah changed the settings");
  return 0;
}
