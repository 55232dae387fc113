#include "host/command_line.h"

#include <string_view>

#include "host/home_folder.h"

namespace {

constexpr std::string_view kTextOption = "--text";

// How many of the arguments are --text.
int TextOptions(int argc, const char* const* argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) count += argv[i] == kTextOption;
  return count;
}

}  // namespace

bool TextRequested(int argc, const char* const* argv) { return TextOptions(argc, argv) == 1; }

Invocation ParseArguments(int argc, const char* const* argv) {
  const int texts = TextOptions(argc, argv);
  if (texts > 1) return Invocation::Bad;
  if (argc - texts <= 1) return Invocation::Run;
  if (argc - texts > 2) return Invocation::Bad;
  std::string_view option;
  for (int i = 1; i < argc; ++i)
    if (argv[i] != kTextOption) option = argv[i];
  if (option == "--home") return Invocation::Home;
  if (option == "--help") return Invocation::Help;
  if (option == "--version") return Invocation::Version;
  return Invocation::Bad;
}

namespace {

void PrintHelp(const ProgramText& program, std::ostream& out) {
  out << "Usage: " << program.name << " [--text] [OPTION]\n"
      << program.summary << "\n"
      << "With no option it works in the current folder: QUILMOR.DAT, QUIL.DIC and VX there.\n\n"
      << "      --text     run in this terminal, not a window: each page written as lines of\n"
      << "                 text for a screen reader; keys and lines from standard input\n"
      << "      --home     work in $XDG_DATA_HOME/quilmor (~/.local/share/quilmor when unset),\n"
      << "                 creating it with a copy of the default QUIL.DIC\n"
      << "      --help     display this help and exit\n"
      << "      --version  output version information and exit\n\n"
      << "See " << program.name << "(1) for the settings, the dictionary, speech and keys.\n";
}

void PrintVersion(const ProgramText& program, std::ostream& out) {
  out << program.name << " (QUILMOR) " << QUIL_VERSION << "\n";
}

}  // namespace

std::optional<int> HandleArguments(const ProgramText& program, int argc, const char* const* argv,
                                   std::ostream& out, std::ostream& err) {
  switch (ParseArguments(argc, argv)) {
    case Invocation::Run:
      return std::nullopt;
    case Invocation::Help:
      PrintHelp(program, out);
      return out.flush() ? 0 : 1;
    case Invocation::Version:
      PrintVersion(program, out);
      return out.flush() ? 0 : 1;
    case Invocation::Home:
      if (const std::optional<std::string> error = EnterHomeFolder()) {
        err << program.name << ": " << *error << "\n";
        return 1;
      }
      return std::nullopt;
    case Invocation::Bad:
      break;
  }
  err << "Usage: " << program.name << " [--text] [--home | --help | --version]\n";
  return 2;
}
