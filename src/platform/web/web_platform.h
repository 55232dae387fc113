// The browser backend: the page's canvas, the keyboard as the PC's, files in the browser's
// storage, the speech device VX bound to the browser's speech synthesis, and the page's
// text kept in the document for the visitor's screen reader.
#pragma once

#include <memory>

#include "pc/platform.h"

// The folder that stands for the current directory: kept in the browser's storage.
inline constexpr const char* kWebFolder = "/quilmor";

// Mounts the stored folder and fills it from the browser's storage; puts the default
// pronunciation dictionary in it, and the listener's speech preferences beside it. False when the storage cannot be read (the folder is then
// empty and lasts only as long as the page).
bool LoadWebFolder();
// Writes the folder back to the browser's storage; returns once it is written.
bool StoreWebFolder();
// Keeps the settings file `name` at once where a reload cannot lose it (the folder's store takes
// a while); the next load puts it back in the folder.
void KeepSettings(const char* name);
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
