#include "host/home_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/handover.h"

namespace {

constexpr char kDictionary[] = "QUIL.DIC";
// What the dictionary reader can use: 250 lines of the 255 bytes it keeps, each with its CR LF.
constexpr size_t kLargestDictionary = 250 * (255 + 2);

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string Failure(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Each folder from the root down to `folder` is made unless it is there.
std::optional<std::string> MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST && !IsFolder(prefix))
      return Failure("cannot create", prefix, errno);
    if (slash == std::string::npos) break;
  }
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return Failure("cannot use", folder, errno);
  if (!S_ISDIR(status.st_mode)) return Failure("cannot use", folder, ENOTDIR);
  return std::nullopt;
}

bool WriteAll(int fd, const char* data, ssize_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, data, static_cast<size_t>(count));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    count -= written;
  }
  return true;
}

// Copies up to kLargestDictionary bytes; the rest, which the reader would never use, is left.
bool CopyUsable(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (size_t left = kLargestDictionary; left > 0;) {
    const ssize_t count = read(from, buffer.data(), std::min(buffer.size(), left));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) return true;
    if (!WriteAll(to, buffer.data(), count)) return false;
    left -= static_cast<size_t>(count);
  }
  return true;
}

// Copies into a temporary file of a name of its own in the folder (O_EXCL, never a link), syncs
// it, then links it to `target`, which fails rather than replace a dictionary that appeared
// meanwhile (another copy of the program preparing the folder at once, say).
std::optional<std::string> CopyWhole(int from, const std::string& folder, const std::string& target) {
  std::string temporary = folder + "/.QUIL.DIC.XXXXXX";
  const int to = mkostemp(temporary.data(), O_CLOEXEC);
  if (to < 0) return Failure("cannot write in", folder, errno);
  const bool copied = CopyUsable(from, to) && fsync(to) == 0;  // whole on the disk before it has its name
  int error = errno;
  const bool closed = close(to) == 0;
  if (copied && !closed) error = errno;
  bool linked = false;
  if (copied && closed) {
    linked = link(temporary.c_str(), target.c_str()) == 0 || errno == EEXIST;
    error = errno;
  }
  unlink(temporary.c_str());
  if (!linked) return Failure("cannot copy the dictionary to", target, error);
  return std::nullopt;
}

// HOME, or the home folder of the user's account when HOME is not an absolute path.
std::string UserHome() {
  const char* home = std::getenv("HOME");
  if (IsAbsolute(home)) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      IsAbsolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

}  // namespace

std::optional<std::string> HomeFolderFrom(const char* xdgDataHome, const char* home) {
  if (IsAbsolute(xdgDataHome)) return WithoutTrailingSlashes(xdgDataHome) + "/quilmor";
  if (IsAbsolute(home)) return WithoutTrailingSlashes(home) + "/.local/share/quilmor";
  return std::nullopt;
}

std::optional<std::string> PrepareHomeFolder(const std::string& folder, const std::string& defaultDictionary) {
  if (std::optional<std::string> error = MakeFolders(folder)) return error;
  const std::string target = folder + "/" + kDictionary;
  struct stat status {};
  if (lstat(target.c_str(), &status) == 0) return std::nullopt;  // the person's own, kept
  if (errno != ENOENT) return Failure("cannot use", target, errno);
  // Never waits on a FIFO or a device: only a regular file is copied.
  const int from = open(defaultDictionary.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (from < 0) {
    if (errno == ENOENT) return std::nullopt;
    return Failure("cannot read", defaultDictionary, errno);
  }
  struct stat source {};
  if (fstat(from, &source) != 0 || !S_ISREG(source.st_mode)) {
    close(from);
    return "cannot copy the dictionary to " + target + " from " + defaultDictionary + ": not a regular file";
  }
  std::optional<std::string> error = CopyWhole(from, folder, target);
  close(from);
  return error;
}

std::string DefaultDictionaryFor(const std::string& programPath, const std::string& installedBinDir,
                                 const std::string& installedDataDir) {
  const std::filesystem::path folder = std::filesystem::path(programPath).parent_path().lexically_normal();
  if (folder == std::filesystem::path(installedBinDir).lexically_normal())
    return (std::filesystem::path(installedDataDir) / kDictionary).string();
  return (folder / kDictionary).string();
}

std::optional<std::string> EnterHomeFolder() {
  const std::string home = UserHome();
  const std::optional<std::string> folder = HomeFolderFrom(std::getenv("XDG_DATA_HOME"), home.c_str());
  if (!folder) return "no home folder: HOME is not an absolute path";
  const std::optional<std::string> program = RunningProgram();
  const std::string dictionary =
      program ? DefaultDictionaryFor(*program, QUIL_INSTALLED_BINDIR, QUIL_INSTALLED_DATADIR) : std::string();
  if (std::optional<std::string> error = PrepareHomeFolder(*folder, dictionary)) return error;
  if (chdir(folder->c_str()) != 0) return Failure("cannot enter", *folder, errno);
  return std::nullopt;
}
