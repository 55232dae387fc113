/*
 * Keeps one temporary folder for the whole process, reached through a single file-scope pointer.
 * The first request for files makes it and registers its removal at exit; later requests reuse it,
 * so one run's files are still there in the next.
 */
#include "fuzz_support.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/posix_files.h"

namespace {

struct FuzzFolder {
  std::string path;
  std::unique_ptr<PosixFiles> files;
};

FuzzFolder* folder = nullptr;

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void RemoveFolder() {
  folder->files.reset();
  // FTW_DEPTH hands over a folder's contents before the folder itself, which remove() needs empty;
  // FTW_PHYS keeps the walk from following links out of it.
  nftw(folder->path.c_str(), RemoveEntry, 8, FTW_DEPTH | FTW_PHYS);
  delete folder;
  folder = nullptr;
}

}  // namespace

Files& FuzzFiles() {
  if (!folder) {
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the X's in place, so afterwards this string is the folder's real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quil-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("quil-fuzz: cannot make a temporary folder");
      std::abort();
    }
    folder = new FuzzFolder{pattern, std::make_unique<PosixFiles>(pattern)};
    std::atexit(RemoveFolder);
  }
  return *folder->files;
}

void WriteFuzzFile(std::string_view name, std::string_view bytes) {
  Files& files = FuzzFiles();
  int handle = files.Create(name);
  int written = handle < 0 ? -1 : files.Write(handle, bytes.data(), static_cast<int>(bytes.size()));
  files.Close(handle);
  FuzzCheck(written == static_cast<int>(bytes.size()), "the input could not be written to the temporary folder");
}

void FuzzCheck(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "quil-fuzz: invariant broken: %s\n", what);
  std::abort();
}
