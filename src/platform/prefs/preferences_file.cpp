#include "platform/prefs/preferences_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Parent(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the folder and any missing folders above it; errno is kept from the failing step.
bool MakeFolders(const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  if (errno != ENOENT) return false;
  if (folder.find('/', 1) != std::string::npos && !MakeFolders(Parent(folder))) return false;
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

// Writes the text to the temporary file, made fresh, and renames it over the path. `mode` is
// that of the file replaced, or none for a new file. errno tells why it failed.
bool ReplaceFile(const std::string& path, std::string_view text, std::optional<mode_t> mode) {
  const std::string temporary = PreferencesTemporaryPath(path);
  unlink(temporary.c_str());  // a leftover of a write cut short; a folder there stays, and fails below
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool written = (!mode || fchmod(fd, *mode) == 0) && WriteAll(fd, text) && fsync(fd) == 0;
  int error = errno;
  written = close(fd) == 0 && written;
  if (written && rename(temporary.c_str(), path.c_str()) == 0) return true;
  error = written ? errno : error;
  unlink(temporary.c_str());
  errno = error;
  return false;
}

}  // namespace

std::string PreferencesTemporaryPath(const std::string& path) { return path + ".new"; }

std::optional<std::string> ReadPreferencesFile(const std::string& path, int& error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  struct stat info {};
  std::optional<std::string> text;
  if (fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<size_t>(info.st_size) > kLargestPreferencesFile) {
    error = EFBIG;
  } else {
    text.emplace();
    char buffer[4096];
    for (;;) {
      ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = errno;
        text.reset();
      }
      if (got <= 0) break;
      if (text->size() + static_cast<size_t>(got) > kLargestPreferencesFile) {  // grew while read
        error = EFBIG;
        text.reset();
        break;
      }
      text->append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  return text;
}

std::optional<std::string> WritePreferencesFile(const std::string& path, std::string_view text,
                                                std::string_view what) {
  auto failed = [&](const std::string& why) { return std::string(what) + " not kept in " + path + ": " + why; };
  if (path.empty()) return std::string(what) + " not kept: no absolute HOME or XDG_CONFIG_HOME folder";
  if (text.size() > kLargestPreferencesFile)
    return failed("the file would grow past the " + std::to_string(kLargestPreferencesFile / 1024) +
                  " KiB that are read back");
  if (!MakeFolders(Parent(path))) return failed(std::string("cannot make its folder (") + std::strerror(errno) + ")");
  struct stat info {};
  std::optional<mode_t> mode;
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) return failed("it is a link, which is read but never replaced");
    if (S_ISREG(info.st_mode)) mode = info.st_mode & 0777;
  } else if (errno != ENOENT) {
    return failed(std::string("cannot look at it (") + std::strerror(errno) + ")");
  }
  if (!ReplaceFile(path, text, mode)) return failed(std::string("cannot write it (") + std::strerror(errno) + ")");
  return std::nullopt;
}
