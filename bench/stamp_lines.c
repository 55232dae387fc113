/* Stamps each line read on standard input with the time it arrived, as the benchmarks' readers
 * of VX and of the floors' output need: "SECONDS.MICROSECONDS TEXT", a carriage return before
 * the line's end left out, each line written out at once. It reads what has come in one read,
 * so that a stamp is the time of the line's arrival, not of a shell's byte-by-byte reading.
 * A line not yet ended (a terminal ends its last line only when more comes) is written as it
 * stands when it comes, and again, whole, when it ends: the first stamp of a text is when it
 * arrived. Usage: stamp_lines <FIFO >STAMPS */
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

int main(void) {
  static char pending[1 << 16];
  size_t held = 0;
  for (;;) {
    ssize_t n = read(0, pending + held, sizeof pending - held);
    if (n <= 0) return 0;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    held += (size_t)n;
    char* start = pending;
    for (char* end; (end = memchr(start, '\n', held - (size_t)(start - pending))) != NULL; start = end + 1) {
      size_t length = (size_t)(end - start);
      if (length > 0 && start[length - 1] == '\r') --length;
      printf("%lld.%06ld %.*s\n", (long long)now.tv_sec, now.tv_nsec / 1000, (int)length, start);
    }
    held -= (size_t)(start - pending);
    memmove(pending, start, held);
    if (held > 0) printf("%lld.%06ld %.*s\n", (long long)now.tv_sec, now.tv_nsec / 1000, (int)held, pending);
    fflush(stdout);
    if (held == sizeof pending) held = 0; /* a line longer than the buffer is dropped */
  }
}
