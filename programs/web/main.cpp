// The browser edition: QUILSET on a first visit (or when the page is asked for ?setup), its
// settings kept in the browser's storage, then QUILMOR, as the hand-over starts it.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frame/menu.h"
#include "frame/startup.h"
#include "host/handover.h"
#include "platform/web/web_platform.h"
#include "setup/quilset.h"

namespace {

bool SettingsStored() {
  const std::string path = std::string(kWebFolder) + "/" + kSettingsFile;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file) std::fclose(file);
  return file != nullptr;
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
  KeepSettings(kSettingsFile);
  if (!StoreWebFolder()) std::fprintf(stderr, "quilset: the settings could not be stored in the browser\n");
  const std::optional<std::string> command = BufferedCommandLine(bios);
  return command && NamesQuilmor(*command);
}

void RunQuilmor() {
  std::unique_ptr<Platform> platform = MakeWebPlatform("QUILMOR");
  auto q = std::make_unique<Quilmor>(*platform);
  StartUp(*q);
  RunSteps(*q, {MainMenu});
}

}  // namespace

int main() {
  if (!LoadWebFolder()) std::fprintf(stderr, "quilmor: the browser's storage cannot be read\n");
  // Settings that are a folder give QUILMOR a blank page: the page says so, and the setup
  // removes the folder before it writes the settings in its place.
  const bool settingsAreAFolder = StoredFolderAt(kSettingsFile);
  if (!SetupAsked() && (SettingsStored() || settingsAreAFolder)) {
    if (settingsAreAFolder) ShowSettingsFolderNotice();
    RunQuilmor();
  } else {
    if (settingsAreAFolder) RemoveStoredFolder(kSettingsFile);
    if (RunQuilset()) RunQuilmor();
  }
  ShowProgramEnd();
  return 0;
}
