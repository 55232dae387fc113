// Files made aside and renamed over the file they replace: a name of their own in the same
// folder, so that two programs writing the same file at once never share or remove each
// other's, and a reader of the file sees the old text or the new one, whole.
#pragma once

#include <string>
#include <string_view>

// Creates a regular file in the folder open as `folderFd` (AT_FDCWD for the current one), of a
// name no entry there has: `stem`, then ".", the process id and a count and random part of
// its own. Made with O_EXCL and O_NOFOLLOW, so never a link nor another's file; mode 0644 less
// the umask. Returns the descriptor open for writing, with `name` set; -1 with errno set.
int CreateUniqueFile(int folderFd, std::string_view stem, std::string& name);

// Writes all of `text` to `fd`; false with errno set when a write fails.
bool WriteWhole(int fd, std::string_view text);
