// The hand-over at QUILSET's end: the keys it left in the keyboard buffer are read as the
// command interpreter would read them, and if they name QUILMOR, the QUILMOR that lies
// beside the running program is started in its place. Nothing else is ever run.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pc/platform.h"

// The command line waiting in the keyboard buffer: the characters of the keys from the head
// up to the first CR (extended keys carry no character). None when no CR is waiting or the
// head or tail lies outside the ring.
std::optional<std::string> BufferedCommandLine(const BiosDataArea& bios);

// Whether the command, blanks around it aside and in any case, is the name QUILMOR.
bool NamesQuilmor(std::string_view command);

// The path of the program `name` in the folder of the program at `programPath`; empty when
// that path has no folder part.
std::string ProgramBeside(std::string_view programPath, std::string_view name);

// If the buffered command names QUILMOR, replaces this process by the program quilmor beside
// `programPath`, in the same current directory, with no arguments, or --text alone when
// `text` (the terminal edition hands over to itself). Returns only when nothing was started:
// none when nothing was to be started, else why QUILMOR could not be.
std::optional<std::string> HandOverFrom(const BiosDataArea& bios, std::string_view programPath, bool text = false);

// True when an executable regular file quilmor lies beside the running program.
bool QuilmorBesideThisProgram();

// The path of the running program's own executable; none when it cannot be told.
std::optional<std::string> RunningProgram();

// HandOverFrom the running program's own executable.
std::optional<std::string> HandOver(const BiosDataArea& bios, bool text = false);

// A first start in the home folder: with no QUILMOR.DAT in the current directory, replaces
// this process by the program quilset beside it, in the same directory, with --text alone
// when `text`, so that the settings are asked for first; QUILSET then hands over to QUILMOR.
// Returns only when nothing was started: none when QUILMOR.DAT is there, else why QUILSET
// could not be started.
std::optional<std::string> SetupFirstWhereNoSettings(bool text);
