// The browser edition: QUILSET on a first visit (or when the page is asked for ?setup), its
// settings kept in the browser's storage, then QUILMOR, as the hand-over starts it.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frame/menu.h"
#include "frame/startup.h"
#include "host/handover.h"
#include "platform/web/web_platform.h"
#include "setup/quilset.h"

namespace {

// The stored settings file's bytes; none when there is no such file.
std::optional<std::string> StoredSettings() {
  const std::string path = std::string(kWebFolder) + "/" + kSettingsFile;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[256];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && bytes.size() < 4096;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Whether the bytes are a file QUILSET writes: one of its print sizes, voice or not, colour or
// not. Anything else (cut short, empty, NULs, values out of range) gives a page that may show
// nothing, which the page then explains.
bool UsableSettings(std::string_view bytes) {
  constexpr std::int16_t kSizes[][2] = {{1, 1}, {2, 2}, {3, 6}};
  for (const auto& size : kSizes)
    for (std::int16_t voice : {0, 1})
      for (std::int16_t monochrome : {0, 1})
        if (bytes == SettingsLine(size[0], size[1]) + SettingsLine(voice, monochrome)) return true;
  return false;
}

// With storage that never answered: medium print, voice and colour, as QUILSET's most usual
// answers, in the folder for this visit only (nothing of it is stored).
void WriteVisitSettings() {
  const std::string path = std::string(kWebFolder) + "/" + kSettingsFile;
  const std::string text = SettingsLine(2, 2) + SettingsLine(1, 0);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
}

// Runs QUILSET, stores what it wrote, and tells whether it handed over to QUILMOR.
bool RunQuilset() {
  BiosDataArea bios;
  {
    std::unique_ptr<Platform> platform = MakeWebPlatform("QUILSET");
    auto q = std::make_unique<Quilset>(*platform);
    RunSetup(*q);
    bios = platform->bios;
  }
  // Kept at once, before anything else can happen, then with the rest of the folder.
  const bool kept = KeepSettings(kSettingsFile);
  if (!StoreWebFolder() || !kept) {
    std::fprintf(stderr, "quilset: the settings could not be stored in the browser\n");
    ShowStorageNotice(StorageNotice::NotKept);
  }
  const std::optional<std::string> command = BufferedCommandLine(bios);
  return command && NamesQuilmor(*command);
}

void RunQuilmor() {
  std::unique_ptr<Platform> platform = MakeWebPlatform("QUILMOR");
  auto q = std::make_unique<Quilmor>(*platform);
  StartUp(*q);
  RunSteps(*q, {MainMenu});
}

// The settings kept at each save replace the stored folder's copy at every load, so usable
// ones start QUILMOR at once, without waiting for the browser's storage: QUILMOR only reads
// them and stores nothing.
bool FromKeptSettings() {
  if (SetupAsked()) return false;
  const std::optional<std::string> kept = KeptSettings();
  if (!kept || !UsableSettings(*kept)) return false;
  LoadVisitFolder(kSettingsFile, *kept);
  return true;
}

// The stored folder loaded, then QUILMOR on its settings, or QUILSET where there are none or
// the setup is asked.
void FromStoredFolder() {
  const StoredFolder stored = LoadWebFolder();
  if (stored != StoredFolder::Loaded) std::fprintf(stderr, "quilmor: the browser's storage cannot be read\n");
  if (stored == StoredFolder::Unanswered) {
    WriteVisitSettings();
    ShowStorageNotice(StorageNotice::Unanswered);
  }
  // Settings that are a folder give QUILMOR a blank page: the page says so, and the setup
  // removes the folder before it writes the settings in its place.
  const bool settingsAreAFolder = StoredFolderAt(kSettingsFile);
  const std::optional<std::string> settings = StoredSettings();
  if (!SetupAsked() && (settings || settingsAreAFolder)) {
    if (settingsAreAFolder) ShowSettingsFolderNotice();
    else if (!UsableSettings(*settings)) ShowStorageNotice(StorageNotice::Unusable);
    RunQuilmor();
  } else {
    if (settingsAreAFolder) RemoveStoredFolder(kSettingsFile);
    if (SettingsSetAside(kSettingsFile)) ShowStorageNotice(StorageNotice::SetAside);
    if (RunQuilset()) RunQuilmor();
  }
}

}  // namespace

int main() {
  if (FromKeptSettings()) {
    RunQuilmor();
  } else {
    FromStoredFolder();
  }
  ShowProgramEnd();
  return 0;
}
