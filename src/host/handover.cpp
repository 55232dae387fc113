#include "host/handover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/termination.h"

namespace {

bool InRing(int offset) {
  return offset >= BiosDataArea::kRingStart && offset < BiosDataArea::kRingEnd && offset % 2 == 0;
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::string> BufferedCommandLine(const BiosDataArea& bios) {
  int head = bios.Word(BiosDataArea::kHead);
  const int tail = bios.Word(BiosDataArea::kTail);
  if (!InRing(head) || !InRing(tail)) return std::nullopt;
  std::string line;
  while (head != tail) {
    const auto character = static_cast<char>(bios.Word(head) & 0xFF);
    if (character == '\r') return line;
    if (character != 0) line += character;
    head += 2;
    if (head == BiosDataArea::kRingEnd) head = BiosDataArea::kRingStart;
  }
  return std::nullopt;
}

bool NamesQuilmor(std::string_view command) {
  while (!command.empty() && IsBlank(command.front())) command.remove_prefix(1);
  while (!command.empty() && IsBlank(command.back())) command.remove_suffix(1);
  constexpr std::string_view kName = "QUILMOR";
  if (command.size() != kName.size()) return false;
  for (size_t i = 0; i < kName.size(); ++i)
    if (Upper(command[i]) != kName[i]) return false;
  return true;
}

std::string ProgramBeside(std::string_view programPath, std::string_view name) {
  const size_t slash = programPath.rfind('/');
  if (slash == std::string_view::npos) return {};
  return std::string(programPath.substr(0, slash + 1)) + std::string(name);
}

namespace {

// Replaces this process by the program at `path`, named `name`, with --text alone when `text`;
// returns why it could not.
std::string Run(const std::string& path, const char* name, bool text) {
  // Only the program's own streams: flushing every stream would wait for the lock of one that
  // a thread stuck on a server holds.
  std::fflush(stdout);
  std::fflush(stderr);
  char* const argv[] = {const_cast<char*>(name), text ? const_cast<char*>("--text") : nullptr, nullptr};
  HoldEndingSignals();  // the program started lets them in once it is ready for them
  execv(path.c_str(), argv);
  ReleaseEndingSignals();
  return "cannot start " + path + ": " + std::strerror(errno);
}

}  // namespace

std::optional<std::string> HandOverFrom(const BiosDataArea& bios, std::string_view programPath, bool text) {
  const std::optional<std::string> command = BufferedCommandLine(bios);
  if (!command || !NamesQuilmor(*command)) return std::nullopt;
  const std::string path = ProgramBeside(programPath, "quilmor");
  if (path.empty()) return "no folder to find quilmor in";
  return Run(path, "quilmor", text);
}

std::optional<std::string> SetupFirstWhereNoSettings(bool text) {
  struct stat status {};
  if (lstat("QUILMOR.DAT", &status) == 0 || errno != ENOENT) return std::nullopt;
  const std::optional<std::string> self = RunningProgram();
  if (!self) return "cannot tell where this program lies, to find quilset beside it";
  const std::string path = ProgramBeside(*self, "quilset");
  if (path.empty()) return "no folder to find quilset in";
  return Run(path, "quilset", text);
}

bool QuilmorBesideThisProgram() {
  const std::optional<std::string> self = RunningProgram();
  if (!self) return false;
  const std::string path = ProgramBeside(*self, "quilmor");
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> RunningProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.string();
}

std::optional<std::string> HandOver(const BiosDataArea& bios, bool text) {
  const std::optional<std::string> command = BufferedCommandLine(bios);
  if (!command || !NamesQuilmor(*command)) return std::nullopt;
  const std::optional<std::string> self = RunningProgram();
  if (!self) return "cannot tell where this program lies, to find quilmor beside it";
  return HandOverFrom(bios, *self, text);
}
