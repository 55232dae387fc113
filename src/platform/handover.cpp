/*
 * Replaces the running process with `quilmor` from the same folder when the keys waiting in the
 * BIOS keyboard ring spell that name followed by Enter. The ring is only read, and whenever a
 * check or the exec itself fails, control simply returns to the caller.
 */
#include "platform/handover.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

bool InRing(int offset) {
  // Even offsets matter: the reader steps by 2, so an odd head or tail would never meet the other
  // and the loop would not end.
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
    // Keys without a character, such as arrows, have a zero low byte and are skipped.
    if (character != 0) line += character;
    head += 2;
    if (head == BiosDataArea::kRingEnd) head = BiosDataArea::kRingStart;
  }
  // The tail was reached without Enter, so the line is unfinished and does not count.
  return std::nullopt;
}

bool NamesQuilmor(std::string_view command) {
  while (!command.empty() && IsBlank(command.front())) command.remove_prefix(1);
  while (!command.empty() && IsBlank(command.back())) command.remove_suffix(1);
  constexpr std::string_view kName = "QUILMOR";
  // Compared after trimming: " quilmor " matches, "quilmor x" does not.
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

void HandOverFrom(const BiosDataArea& bios, std::string_view programPath, bool text) {
  const std::optional<std::string> command = BufferedCommandLine(bios);
  if (!command || !NamesQuilmor(*command)) return;
  const std::string path = ProgramBeside(programPath, "quilmor");
  if (path.empty()) return;
  // execv discards unwritten stdio buffers along with the old process image.
  std::fflush(nullptr);
  // Without `text` the second entry is null and ends the list early.
  char* const argv[] = {const_cast<char*>("quilmor"), text ? const_cast<char*>("--text") : nullptr, nullptr};
  execv(path.c_str(), argv);
}

std::optional<std::string> RunningProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self.string();
}

void HandOver(const BiosDataArea& bios, bool text) {
  if (const std::optional<std::string> self = RunningProgram()) HandOverFrom(bios, *self, text);
}
