// The browser backend: the page's canvas, the keyboard as the PC's, files in the browser's
// storage, the speech device VX bound to the browser's speech synthesis, and the page's
// text kept in the document for the visitor's screen reader.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/platform.h"

// The folder that stands for the current directory: kept in the browser's storage.
inline constexpr const char* kWebFolder = "/quilmor";

// How the stored folder was loaded.
enum class StoredFolder {
  Loaded,
  Unreadable,  // the folder is empty and lasts only as long as the page
  Unanswered,  // the storage did not answer in time: as Unreadable, and nothing is stored
};
// Mounts the stored folder and fills it from the browser's storage, waiting for it a bounded
// time; stored records of a wrong shape are set aside as if missing. Puts the default
// pronunciation dictionary in it, and the listener's speech preferences beside it.
StoredFolder LoadWebFolder();
// The settings kept beside the stored folder at the last save (`KeepSettings`); none when none
// are kept. Longer ones are cut at 4 KiB.
std::optional<std::string> KeptSettings();
// Makes the folder of the settings file `name` alone, for a visit that stores nothing, without
// waiting for the browser's storage: the default dictionary and the listener's speech
// preferences beside it, as `LoadWebFolder` puts them.
void LoadVisitFolder(const char* name, std::string_view settings);
// Writes the folder back to the browser's storage; returns once it is written, false when it
// was not (refused, or the storage never answered the load).
bool StoreWebFolder();
// Keeps the settings file `name` at once where a reload cannot lose it (the folder's store takes
// a while); the next load puts it back in the folder. False when the storage refused it.
bool KeepSettings(const char* name);
// Whether the stored record of `name` was of a wrong shape and set aside at the load.
bool SettingsSetAside(const char* name);
// The notices of the stored state, shown above the page and said by it (an alert).
enum class StorageNotice {
  Unusable,    // the stored settings are no settings QUILSET writes
  SetAside,    // their record was of a wrong shape: as missing
  Unanswered,  // the storage did not answer: the program starts with defaults
  NotKept,     // the storage refused a write: "settings not kept in this browser"
};
void ShowStorageNotice(StorageNotice notice);
// Whether the page was asked to run the setup program (index.html?setup).
bool SetupAsked();
// Whether `name` in the stored folder is a folder.
bool StoredFolderAt(const char* name);
// Removes the folder `name` in the stored folder, with all it holds.
void RemoveStoredFolder(const char* name);
// The page says why it is blank: the stored settings file is a folder, which the setup replaces.
void ShowSettingsFolderNotice();
// The page shows that the program has ended.
void ShowProgramEnd();

// Takes the page's canvas and keyboard for the program titled `title`. The page announces the
// lines of a page that the program does not speak with the browser's voice.
std::unique_ptr<Platform> MakeWebPlatform(const char* title);
