// A listener's preferences file ($XDG_CONFIG_HOME/quilmor/*.conf): read whole or not at all,
// and rewritten so that nothing outside the program can spoil it. Every preferences file is
// read and written through these two.
#pragma once

#include <functional>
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
// text goes to a temporary file of a name of its own in the folder (CreateUniqueFile), is
// synced, and is then renamed over the path, so the file is always whole; no other writer's
// temporary file is ever touched. A path that is a link is never
// replaced nor written through; a text larger than kLargestPreferencesFile is not written; a
// new file has mode 0644 less the umask, a rewritten one keeps its own. Returns none when
// written, else one line for standard error: "`what` not kept in PATH: why".
std::optional<std::string> WritePreferencesFile(const std::string& path, std::string_view text,
                                                std::string_view what);

// Whether an update holds the folder's lock from its read to its rename. Always held, but
// where a benchmark weighs what the lock costs.
enum class PreferencesLocking { Held, None };

// Rewrites the file at `path` from the text it holds now: `change` gets that text (empty for a
// missing file) and gives the new one, written as WritePreferencesFile writes it. The folder's
// lock file (PreferencesLockPath) is held from the read to the rename, so that programs
// updating the file at once each keep their change and every other line. The lock is waited
// for a bounded time, never for ever. Returns none when written, else one line for standard
// error: "`what` not kept in PATH: why".
std::optional<std::string> UpdatePreferencesFile(const std::string& path, std::string_view what,
                                                 const std::function<std::string(std::string_view)>& change,
                                                 PreferencesLocking locking = PreferencesLocking::Held);

// The stem of the temporary files written before one is renamed over `path`.
std::string PreferencesTemporaryStem(const std::string& path);
// The lock file of the folder of `path`, which an update holds (flock) while it reads and
// replaces a preferences file there.
std::string PreferencesLockPath(const std::string& path);
