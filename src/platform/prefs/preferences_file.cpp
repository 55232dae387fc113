#include "platform/prefs/preferences_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/prefs/unique_file.h"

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

std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Writes the text to a temporary file of its own, syncs it and renames it over the path, then
// syncs the folder, so that the rename lasts. `mode` is that of the file replaced, or none for
// a new file. errno tells why it failed; a temporary file that was made is removed.
bool ReplaceFile(const std::string& path, std::string_view text, std::optional<mode_t> mode) {
  const int folder = open(Parent(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return false;
  std::string temporary;
  const int fd = CreateUniqueFile(folder, Base(PreferencesTemporaryStem(path)), temporary);
  bool replaced = false;
  int error = errno;
  if (fd >= 0) {
    bool written = (!mode || fchmod(fd, *mode) == 0) && WriteWhole(fd, text) && fsync(fd) == 0;
    error = errno;
    if (close(fd) != 0 && written) {
      written = false;
      error = errno;
    }
    replaced = written && renameat(folder, temporary.c_str(), folder, Base(path).c_str()) == 0;
    if (written && !replaced) error = errno;
    if (replaced) fsync(folder);
    else unlinkat(folder, temporary.c_str(), 0);
  }
  close(folder);
  errno = error;
  return replaced;
}

// The folder's lock, held while it lives when it could be had within kLockWait.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    fd_ = open(PreferencesLockPath(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) return;
    // Another program holds it for one read and one rename: a few milliseconds. It is asked
    // again at growing intervals, so that a program holding it for ever cannot hold this one.
    timespec pause{0, 200 * 1000};
    for (long waited = 0;; waited += pause.tv_nsec / 1000) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
      }
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (waited >= kLockWaitMicroseconds) {
        errno = EWOULDBLOCK;
        return;
      }
      nanosleep(&pause, nullptr);
      pause.tv_nsec = std::min(pause.tv_nsec * 2, 20L * 1000 * 1000);
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }

 private:
  static constexpr long kLockWaitMicroseconds = 2 * 1000 * 1000;
  int fd_ = -1;
  bool held_ = false;
};

// A file that is missing, or whose folder is, reads as empty.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

std::string PreferencesTemporaryStem(const std::string& path) {
  return Parent(path) + "/." + Base(path) + ".new";
}

std::string PreferencesLockPath(const std::string& path) { return Parent(path) + "/.lock"; }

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

std::optional<std::string> UpdatePreferencesFile(const std::string& path, std::string_view what,
                                                 const std::function<std::string(std::string_view)>& change,
                                                 PreferencesLocking locking) {
  if (path.empty()) return WritePreferencesFile(path, "", what);
  auto failed = [&](const std::string& why) {
    return std::string(what) + " not kept in " + path + ": " + why + " (" + std::strerror(errno) + ")";
  };
  std::optional<FolderLock> lock;
  if (locking == PreferencesLocking::Held) {
    if (!MakeFolders(Parent(path))) return failed("cannot make its folder");
    lock.emplace(path);
    if (!lock->held()) return failed("cannot have the lock that keeps other copies' changes");
  }
  int error = 0;
  std::optional<std::string> text = ReadPreferencesFile(path, error);
  if (!text && !IsMissing(error)) {
    errno = error;
    return failed("cannot read the file to keep its other lines");
  }
  return WritePreferencesFile(path, change(text.value_or("")), what);
}
