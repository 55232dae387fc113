// A listener's preferences file ($XDG_CONFIG_HOME/quilmor/*.conf): read whole or not at all,
// and rewritten so that nothing outside the program can spoil it. Every preferences file is
// read and written through these two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The most that is read back of a preferences file; a larger file is no such file.
inline constexpr size_t kLargestPreferencesFile = 64 * 1024;

// The whole text of the regular file at `path` (a link to one is followed), never waiting on
// a FIFO or a device. None with `error` set when it cannot be read: ENOENT when missing,
// EFBIG when larger than kLargestPreferencesFile.
std::optional<std::string> ReadPreferencesFile(const std::string& path, int& error);

// Makes `text` the whole of the file at `path`, creating its folder (0700) when missing. The
// text goes to PATH.new, made fresh (a leftover of a write cut short is removed first), and is
// then renamed over the path, so the file is always whole. A path that is a link is never
// replaced nor written through; a text larger than kLargestPreferencesFile is not written; a
// new file has mode 0644 less the umask, a rewritten one keeps its own. Returns none when
// written, else one line for standard error: "`what` not kept in PATH: why".
std::optional<std::string> WritePreferencesFile(const std::string& path, std::string_view text,
                                                std::string_view what);

// The temporary file WritePreferencesFile writes before renaming it over `path`.
std::string PreferencesTemporaryPath(const std::string& path);
