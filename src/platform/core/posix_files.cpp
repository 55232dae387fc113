#include "platform/core/posix_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "pc/speech_channel.h"
#include "platform/prefs/unique_file.h"

namespace {

int AccessFlags(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
  }
  return O_RDONLY;
}

bool IsDevice(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

// A regular file known by this one name only.
bool IsOwnFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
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
int PosixFiles::OpenAt(const std::string& name, int flags) {
  if (folderFd_ < 0) {
    errno = EBADF;
    return -1;
  }
  return openat(folderFd_, name.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
}

int PosixFiles::OpenFile(const std::string& name, int flags) {
  int fd = OpenAt(name, flags);
  return fd < 0 ? -1 : AddHandle({.fd = fd});
}

// A file opened for writing is the name itself, never a link, and is checked on the opened
// descriptor before a byte is written; it is emptied only after the check.
int PosixFiles::OpenOwnFile(const std::string& name, int flags, bool empty) {
  int fd = OpenAt(name, flags | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (!IsOwnFile(fd) || (empty && ftruncate(fd, 0) != 0)) {
    close(fd);
    return -1;
  }
  return AddHandle({.fd = fd});
}

// VX is bound anew at each open and judged once, on the descriptor opened, so what was
// checked is what is written to: an installed device (a FIFO or character device, or a link
// to one) first, then the built-in driver where it can be had, then the folder's own
// ordinary file.
int PosixFiles::OpenVx(OpenMode mode, bool create) {
  const int access = AccessFlags(create ? OpenMode::Write : mode);
  int fd = OpenAt("VX", access);  // without truncating: it may be something else
  lastVxRoute_ = VxRoute::Installed;
  if (fd >= 0) {
    if (IsDevice(fd)) return AddHandle({.fd = fd});
    close(fd);  // anything else is left unwritten
  } else if (errno == ENXIO) {
    return -1;  // an installed driver with nobody reading: the utterance is passed over
  }
  if (builtinVx_ && builtinVx_->Ready()) {
    lastVxRoute_ = VxRoute::Builtin;
    if (!builtinVx_->Open(create ? OpenMode::Write : mode)) return -1;
    return AddHandle({.device = builtinVx_});
  }
  lastVxRoute_ = VxRoute::File;
  return OpenOwnFile("VX", access | (create ? O_CREAT : 0), create);
}

int PosixFiles::Create(std::string_view name) {
  if (!IsPlainName(name)) return -1;
  if (IsSpeechDeviceName(name)) return OpenVx(OpenMode::Write, true);
  return OpenOwnFile(std::string(name), O_WRONLY | O_CREAT, true);
}

int PosixFiles::CreateNew(std::string_view name) {
  if (!IsPlainName(name)) return -1;
  if (IsSpeechDeviceName(name)) return OpenVx(OpenMode::Write, true);
  return OpenOwnFile(std::string(name), O_WRONLY | O_CREAT | O_EXCL, false);
}

int PosixFiles::CreateUnique(std::string_view stem, std::string& name) {
  if (!IsPlainName(stem) || IsSpeechDeviceName(stem) || folderFd_ < 0) return -1;
  const int fd = CreateUniqueFile(folderFd_, stem, name);
  return fd < 0 ? -1 : AddHandle({.fd = fd});
}

int PosixFiles::Open(std::string_view name, OpenMode mode) {
  if (!IsPlainName(name)) return -1;
  if (IsSpeechDeviceName(name)) return OpenVx(mode, false);
  if (mode == OpenMode::Read) return OpenFile(std::string(name), O_RDONLY);
  return OpenOwnFile(std::string(name), AccessFlags(mode), false);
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

bool PosixFiles::Sync(int handle) {
  Handle* h = Find(handle);
  if (!h) return false;
  if (h->device) return true;
  // A FIFO or character device has nothing to keep: EINVAL.
  return fsync(h->fd) == 0 || errno == EINVAL;
}

bool PosixFiles::Replace(std::string_view from, std::string_view to) {
  if (folderFd_ < 0 || !IsPlainName(from) || !IsPlainName(to)) return false;
  if (renameat(folderFd_, std::string(from).c_str(), folderFd_, std::string(to).c_str()) != 0) return false;
  fsync(folderFd_);  // the rename itself is lasting once the folder is
  return true;
}

bool PosixFiles::Remove(std::string_view name) {
  if (folderFd_ < 0 || !IsPlainName(name)) return false;
  return unlinkat(folderFd_, std::string(name).c_str(), 0) == 0;
}
