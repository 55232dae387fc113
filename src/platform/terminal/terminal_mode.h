// The terminal's own settings, saved when the keys are taken raw and put back on every way
// out: the end, and the signals that end the program or a crash (restored in the handler).
#pragma once

class TerminalMode {
 public:
  // Takes the keys of the terminal on `fd` raw, when it is a terminal. While it lives,
  // SIGTERM, SIGHUP and SIGINT end the process at once with exit code 0, as they do the
  // window's, and a crash ends it as it would have: both with the terminal's settings back.
  // Stopped by SIGTSTP, the terminal is itself until the program continues.
  explicit TerminalMode(int fd);
  // Puts the terminal's settings back, and the signals' handlers as they were.
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // True when `fd` is a terminal whose keys are read raw.
  bool raw() const { return raw_; }
  // Stops the program as a shell's job control expects (Ctrl+Z), the terminal itself while it
  // is stopped; returns once it continues, raw again. False, and nothing done, when the keys
  // are not read raw off a terminal.
  bool Stop();
  // True once after the program continued from a stop (SIGCONT), however it was stopped.
  static bool TakeContinued();

 private:
  bool raw_ = false;
};
