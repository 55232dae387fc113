#include "platform/prefs/preferences_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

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

// Takes the lock of the open file `fd` (flock), waiting at most `bound`. The wait is made in a
// thread of its own on a second descriptor of the same open file, so that the lock is had as
// soon as it is let go, in the order the system gives it, and a program that holds it for
// ever holds only that thread: given up, the thread lets the lock go as soon as it has it.
bool LockWithin(int fd, std::chrono::milliseconds bound) {
  struct Wait {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    bool locked = false;
    bool givenUp = false;
  };
  const int waiting = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (waiting < 0) return false;
  auto wait = std::make_shared<Wait>();
  std::thread([wait, waiting] {
    int result;
    do result = flock(waiting, LOCK_EX);
    while (result != 0 && errno == EINTR);
    std::lock_guard lock(wait->mutex);
    wait->answered = true;
    wait->locked = result == 0 && !wait->givenUp;
    close(waiting);  // the lock stays with the open file while `fd` is open; given up, it is let go
    wait->done.notify_one();
  }).detach();
  std::unique_lock lock(wait->mutex);
  if (!wait->done.wait_for(lock, bound, [&] { return wait->answered; })) {
    wait->givenUp = true;
    errno = EWOULDBLOCK;
    return false;
  }
  return wait->locked;
}

// The folder's lock, held while it lives when it could be had within kLockWait.
class FolderLock {
 public:
  explicit FolderLock(const std::string& path) {
    fd_ = open(PreferencesLockPath(path).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    // Another copy holds it for one read and one rename: a millisecond or so.
    if (fd_ >= 0) held_ = flock(fd_, LOCK_EX | LOCK_NB) == 0 || (errno == EWOULDBLOCK && LockWithin(fd_, kLockWait));
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }

 private:
  static constexpr std::chrono::milliseconds kLockWait{2000};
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
