// The command line both programs take: nothing (run in the current folder), --home, --help
// or --version; any of them with --text (run in the terminal, not a window).
#pragma once

#include <optional>
#include <ostream>

enum class Invocation { Run, Home, Help, Version, Bad };

// What the arguments after the program's name ask for, a --text among them aside; anything
// but one known option is Bad.
Invocation ParseArguments(int argc, const char* const* argv);

// Whether the arguments ask for the terminal edition: --text, once.
bool TextRequested(int argc, const char* const* argv);

struct ProgramText {
  const char* name;     // as typed: "quilmor"
  const char* summary;  // one line on what the program does
};

// Acts on the command line before anything else: prints the help or the version to `out`
// (exit code 0), a one-line usage to `err` (exit code 2), or makes the home folder the
// current directory (exit code 1 and a message when it cannot). None: the program goes on.
std::optional<int> HandleArguments(const ProgramText& program, int argc, const char* const* argv,
                                   std::ostream& out, std::ostream& err);
