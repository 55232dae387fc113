// The person's own folder for the settings and the dictionary, which `--home` makes the
// current directory: $XDG_DATA_HOME/quilmor, or ~/.local/share/quilmor.
#pragma once

#include <optional>
#include <string>

// The folder from the values of XDG_DATA_HOME and HOME (null when unset). An unset, empty or
// relative XDG_DATA_HOME is passed over, as the base-directory rules say; HOME must then be
// absolute. None when no absolute folder can be had.
std::optional<std::string> HomeFolderFrom(const char* xdgDataHome, const char* home);

// Creates `folder` and any missing parents (mode 0700) and, when it holds no QUIL.DIC,
// copies `defaultDictionary` there, whole or not at all. An existing QUIL.DIC is never
// touched. Returns an error message, or none when the folder is ready; a missing default
// dictionary is no error (the program runs without one).
std::optional<std::string> PrepareHomeFolder(const std::string& folder, const std::string& defaultDictionary);

// The default dictionary for the program at `programPath`: the installed one when the
// program is the installed one, otherwise the QUIL.DIC beside it (as in the build tree).
std::string DefaultDictionaryFor(const std::string& programPath, const std::string& installedBinDir,
                                 const std::string& installedDataDir);

// The folder from the environment, prepared, made the current directory. Returns an error
// message, or none on success.
std::optional<std::string> EnterHomeFolder();
