/* The floor the terminal edition is measured against: the least a program does to write the
 * same text. It writes the menu's text (MENU), waits for a key on standard input, writes the
 * next page's text (PAGE), then waits for one more key and ends. A terminal's keys are read
 * raw, as the terminal edition reads them.
 * Usage: terminal_floor MENU PAGE   (each the text itself) */
#include <string.h>
#include <termios.h>
#include <unistd.h>

static void put(const char* text) {
  for (size_t at = 0, size = strlen(text); at < size;) {
    ssize_t n = write(STDOUT_FILENO, text + at, size - at);
    if (n <= 0) return;
    at += (size_t)n;
  }
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  struct termios saved, raw;
  const int terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    raw = saved;
    raw.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char key;
  put(argv[1]);
  if (read(STDIN_FILENO, &key, 1) != 1) return 0;
  put(argv[2]);
  (void)!read(STDIN_FILENO, &key, 1);
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
