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

 private:
  bool raw_ = false;
};
