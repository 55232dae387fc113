// The terminal's own settings, saved when the keys are taken raw and put back on every way
// out: the end, and the signals that end the program or a crash (restored in the handler).
#pragma once

// Why the program was asked to end by a signal, as an exit code; none (-1) while no signal came.
int EndingSignalExitCode();

class TerminalMode {
 public:
  // Takes the keys of the terminal on `fd` raw, when it is a terminal; catches the signals
  // that end the program (SIGTERM, SIGHUP, SIGINT) and those of a crash.
  explicit TerminalMode(int fd);
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // True when `fd` is a terminal whose keys are read raw.
  bool raw() const { return raw_; }

 private:
  bool raw_ = false;
};
