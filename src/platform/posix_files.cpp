#include "platform/posix_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/speech_channel.h"

namespace {

int AccessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\0') return false;
  return true;
}

PosixFiles::PosixFiles(const std::string& folder, CharDevice* builtinVx) : builtinVx_(builtinVx) {
  // A speech device whose reader goes away must not end the program.
  signal(SIGPIPE, SIG_IGN);
  folderFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

PosixFiles::~PosixFiles() {
  for (size_t i = 0; i < handles_.size(); ++i) Close(static_cast<int>(i));
  if (folderFd_ >= 0) close(folderFd_);
}

int PosixFiles::AddHandle(Handle handle) {
  handle.used = true;
  for (size_t i = 0; i < handles_.size(); ++i)
    if (!handles_[i].used) {
      handles_[i] = handle;
      return static_cast<int>(i);
    }
  handles_.push_back(handle);
  return static_cast<int>(handles_.size() - 1);
}

PosixFiles::Handle* PosixFiles::Find(int handle) {
  if (handle < 0 || handle >= static_cast<int>(handles_.size()) || !handles_[handle].used) return nullptr;
  return &handles_[handle];
}

// Opens never wait: a FIFO without a writer reads as empty, one without a reader fails to
// open for writing. O_NONBLOCK does nothing to regular files.
int PosixFiles::OpenFile(const std::string& name, int flags) {
  if (folderFd_ < 0) return -1;
  int fd = openat(folderFd_, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  return fd < 0 ? -1 : AddHandle({.fd = fd});
}

// VX is bound anew at each open: an installed device (a FIFO or character device, or a
// link to one) first, then the built-in driver where it can be had, then an ordinary file
// that is never a link.
int PosixFiles::OpenVx(OpenMode mode, bool create) {
  struct stat st {};
  if (folderFd_ >= 0 && fstatat(folderFd_, "VX", &st, 0) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)))
    return OpenFile("VX", AccessFlags(create ? OpenMode::Write : mode));
  if (builtinVx_ && builtinVx_->Ready()) {
    if (!builtinVx_->Open(create ? OpenMode::Write : mode)) return -1;
    return AddHandle({.device = builtinVx_});
  }
  int flags = AccessFlags(create ? OpenMode::Write : mode) | O_NOFOLLOW;
  if (create) flags |= O_CREAT | O_TRUNC;
  int handle = OpenFile("VX", flags);
  if (Handle* h = Find(handle)) {
    struct stat opened {};
    // Only a regular file may stand in for the device; anything else is passed over.
    if (fstat(h->fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      Close(handle);
      return -1;
    }
  }
  return handle;
}

int PosixFiles::Create(std::string_view name) {
  if (!IsPlainName(name)) return -1;
  if (IsSpeechDeviceName(name)) return OpenVx(OpenMode::Write, true);
  return OpenFile(std::string(name), O_WRONLY | O_CREAT | O_TRUNC);
}

int PosixFiles::Open(std::string_view name, OpenMode mode) {
  if (!IsPlainName(name)) return -1;
  if (IsSpeechDeviceName(name)) return OpenVx(mode, false);
  return OpenFile(std::string(name), AccessFlags(mode));
}

int PosixFiles::Read(int handle, void* buffer, int count) {
  Handle* h = Find(handle);
  if (!h || count < 0) return -1;
  if (h->device) return 0;
  ssize_t n;
  do n = read(h->fd, buffer, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n < 0 ? -1 : n);
}

int PosixFiles::Write(int handle, const void* buffer, int count) {
  Handle* h = Find(handle);
  if (!h || count < 0) return -1;
  if (h->device) return h->device->Write(buffer, count);
  ssize_t n;
  do n = write(h->fd, buffer, static_cast<size_t>(count));
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n < 0 ? -1 : n);
}

void PosixFiles::Close(int handle) {
  Handle* h = Find(handle);
  if (!h) return;
  if (h->device) h->device->Close();
  if (h->fd >= 0) close(h->fd);
  *h = {};
}

bool PosixFiles::Replace(std::string_view from, std::string_view to) {
  if (folderFd_ < 0 || !IsPlainName(from) || !IsPlainName(to)) return false;
  return renameat(folderFd_, std::string(from).c_str(), folderFd_, std::string(to).c_str()) == 0;
}

bool PosixFiles::Remove(std::string_view name) {
  if (folderFd_ < 0 || !IsPlainName(name)) return false;
  return unlinkat(folderFd_, std::string(name).c_str(), 0) == 0;
}
