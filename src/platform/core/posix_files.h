// Files and devices by DOS name, in one folder that stands for the current directory.
#pragma once

#include <string>
#include <vector>

#include "pc/platform.h"

class PosixFiles : public Files {
 public:
  // `folder` stands for the current directory. `builtinVx` is the device the name VX is
  // routed to when VX in the folder does not open as a FIFO or character device; without
  // one, or while it is not ready, VX is an ordinary file there.
  explicit PosixFiles(const std::string& folder = ".", CharDevice* builtinVx = nullptr);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  int Create(std::string_view name) override;
  int CreateNew(std::string_view name) override;
  int CreateUnique(std::string_view stem, std::string& name) override;
  int Open(std::string_view name, OpenMode mode) override;
  int Read(int handle, void* buffer, int count) override;
  int Write(int handle, const void* buffer, int count) override;
  void Close(int handle) override;
  bool Sync(int handle) override;
  bool Replace(std::string_view from, std::string_view to) override;
  bool Remove(std::string_view name) override;

  // How VX was bound at its last open: none yet, an installed device, the built-in device or
  // the folder's own file.
  enum class VxRoute { None, Installed, Builtin, File };
  VxRoute LastVxRoute() const { return lastVxRoute_; }

 private:
  struct Handle {
    bool used = false;
    int fd = -1;                   // an open file or installed device
    CharDevice* device = nullptr;  // or the built-in device
  };
  int OpenVx(OpenMode mode, bool create);
  int OpenAt(const std::string& name, int flags);  // a descriptor, or -1 with errno set
  int OpenFile(const std::string& name, int flags);
  int OpenOwnFile(const std::string& name, int flags, bool empty);
  int AddHandle(Handle handle);
  Handle* Find(int handle);

  int folderFd_ = -1;
  CharDevice* builtinVx_;
  VxRoute lastVxRoute_ = VxRoute::None;
  std::vector<Handle> handles_;
};

// A DOS name that stays inside the folder: no directory part, not "." or "..", no NUL.
bool IsPlainName(std::string_view name);
