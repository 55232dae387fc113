/*
 * Makes a new file in a folder under a name not yet in use, and writes a text to a descriptor
 * until no byte is left. Both functions leave the cause of a failure in errno.
 */
#include "platform/prefs/unique_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>

namespace {

// Enough tries that only a folder where nothing can be made fails.
constexpr int kTries = 100;

std::string UniqueSuffix() {
  static std::atomic<unsigned> count{0};
  static thread_local std::minstd_rand random{std::random_device{}()};
  return "." + std::to_string(getpid()) + "-" + std::to_string(count++) + "-" + std::to_string(random() % 1000000);
}

}  // namespace

int CreateUniqueFile(int folderFd, std::string_view stem, std::string& name) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string candidate = std::string(stem) + UniqueSuffix();
    const int fd = openat(folderFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      name = candidate;
      return fd;
    }
    // Only a taken name is worth another try; a cause such as a missing folder would fail again.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

bool WriteWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    if (put == 0) {
      errno = EIO;
      return false;
    }
    // write may take only part of the text, so the rest goes round again.
    text.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}
