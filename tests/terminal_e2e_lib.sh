# shellcheck shell=bash
# Helpers for the terminal edition's end-to-end tests, sourced after e2e_lib.sh: the program
# runs in a pane of a tmux server of the test's own (80 by 25, no X server, no DISPLAY),
# keys are sent to it as the bytes a terminal sends, and the pane's text is read back with
# capture-pane. They stand in for e2e_lib.sh's window and keyboard helpers, so that a test
# written for the window runs in the terminal too. The bytes sent are gathered in `sent`, for
# the expected text of the same keys.

# shellcheck disable=SC2154,SC2034  # work, glue, status and pid belong to e2e_lib.sh
unset DISPLAY TMUX
# The server's socket and its own folder in the test's folder; it stays up between sessions
# (exit-empty off), so that a new session never meets a server that is ending after the last.
export TMUX_TMPDIR=$work
tmux_socket=$work/tmux.sock
printf 'set -s exit-empty off\nset -g default-terminal screen\nset -g history-limit 10000\nset -g status off\n' \
  >"$work/tmux.conf"
t() { timeout "$quil_watchdog" tmux -S "$tmux_socket" -f "$work/tmux.conf" "$@"; }
tmux_pid=
# Starts the server, again if a start fails, and waits until it answers; sets `tmux_pid`.
tmux_answers() { tmux_pid=$(t display-message -p '#{pid}' 2>/dev/null) && [ -n "$tmux_pid" ]; }
tmux_start() { t start-server 2>>"$work/tmux.err" && tmux_answers; }
wait_until tmux_start || give_up "cannot start tmux: $(cat "$work/tmux.err")"
terminal_cleanup() {
  t kill-server 2>/dev/null || true
  # Ended by its process id if it is still there.
  if [ -n "$tmux_pid" ] && kill -0 "$tmux_pid" 2>/dev/null; then kill -KILL "$tmux_pid"; fi
  e2e_cleanup
}
trap terminal_cleanup EXIT

# The pane's command: the settings of its terminal before and after the program, the
# program's process id and exit code, its standard error apart from the page text.
cat >"$work/pane.sh" <<'PANE'
#!/bin/sh
[ -z "$QUIL_HOLD" ] || { stty -echo; read -r _; stty echo; }  # held until a line comes (unechoed)
stty -a >stty.before
sh -c 'echo $$ >pid.new && mv pid.new pid && exec "$@" 2>>err' sh "$@"
echo $? >status.new && mv status.new status
stty -a >stty.after
exec sleep 600
PANE

sent=
pane=quil
# Starts the program with --text in a new pane of 80 by 25 and waits until it runs; sets `pid`.
# With QUIL_HOLD=1 the pane waits for release_program first.
start_program() {  # PROGRAM [ARGUMENTS...]
  rm -f pid status stty.before stty.after
  sent=
  glue=
  t kill-session -t "$pane" 2>/dev/null || true
  # The pane gets the test's environment of now, not the one the server started with, and the
  # terminal type of the server's panes.
  local environment
  mapfile -d '' environment < <(env -0)
  t new-session -d -s "$pane" -x 80 -y 25 -c "$work" env -i "${environment[@]}" TERM=screen QUIL_HOLD="${QUIL_HOLD:-}" \
    sh "$work/pane.sh" "$@" --text \
    2>>"$work/tmux.err" || give_up "cannot start a tmux session: $(cat "$work/tmux.err")"
  [ -n "${QUIL_HOLD:-}" ] || release_program
}
release_program() {
  [ -z "${QUIL_HOLD:-}" ] || t send-keys -t "$pane" Enter
  wait_until test -s pid || give_up "the program did not start in the terminal"
  pid=$(cat pid)
}
# The terminal has no window to find.
find_window() { :; }

# Waits for the program to end; sets `status` to its exit code.
wait_for_end() {
  wait_until test -s status || give_up "the program did not end"
  status=$(cat status)
  pid=
}

# Sends bytes to the pane as typed ("\r" is Return).
send_bytes() {  # BYTES
  local hex
  hex=$(printf '%s' "$1" | od -An -v -tx1)
  # shellcheck disable=SC2086  # one argument a byte
  [ -z "$hex" ] || t send-keys -t "$pane" -H $hex
  sent+=$1
}
# The window tests' key names, as the terminal sends them.
press() {
  local key
  for key in "$@"; do
    case $key in
      Return) send_bytes $'\r' ;;
      space) send_bytes ' ' ;;
      exclam) send_bytes '!' ;;
      at) send_bytes '@' ;;
      numbersign) send_bytes '#' ;;
      Escape) send_bytes $'\e' ;;
      BackSpace) send_bytes $'\x7f' ;;
      ?) send_bytes "$key" ;;
      *) give_up "no terminal bytes for the key $key" ;;
    esac
  done
}
type_line() {  # TEXT
  send_bytes "$1"
  send_bytes $'\r'
}

# The pane's text, the scrollback with it, wrapped lines joined, without the blank lines at
# the foot of the screen.
pane_text() {
  t capture-pane -p -J -S - -E - -t "$pane" | without_trailing_blank_lines
}
without_trailing_blank_lines() { awk '{ line[NR] = $0; if ($0 != "") last = NR } END { for (i = 1; i <= last; i++) print line[i] }'; }

# Waits until the pane shows this line (as a whole line).
shows_line() {  # LINE
  pane_text | grep -qxF -- "$1"
}
wait_for_line() {  # LINE WHAT
  wait_until shows_line "$1" || {
    echo "the pane shows:"
    pane_text | sed 's/^/  /'
    give_up "$2: no line \"$1\" in the terminal"
  }
}

# The cursor stands right after this line, the last line that the screen shows: a screen
# reader's current line is the page's last line, not an empty one.
cursor_ends_line() {  # LINE
  local row
  row=$(t capture-pane -p -t "$pane" | without_trailing_blank_lines | wc -l)
  [ "$(t capture-pane -p -t "$pane" | sed -n "${row}p")" = "$1" ] &&
    [ "$(t display-message -p -t "$pane" '#{cursor_x} #{cursor_y}')" = "${#1} $((row - 1))" ]
}

# Waits until the pane holds exactly the text of the file EXPECTED (blank lines at its end aside).
shows_text() {  # EXPECTED
  cmp -s <(pane_text) <(without_trailing_blank_lines <"$1")
}
pane_is() {  # EXPECTED WHAT
  if ! wait_until shows_text "$1"; then
    diff <(without_trailing_blank_lines <"$1") <(pane_text) | sed 's/^/  /' | head -n 60 || true
    fail "$2: the terminal's text is not the expected pages (diff: expected, shown)"
  fi
}

# The settings of the pane's terminal now, as stty prints them.
pane_stty() { stty -a -F "$(t display-message -p -t "$pane" '#{pane_tty}')"; }
# The terminal's settings came back at the program's end as they were before it.
settings_restored() {  # WHAT
  wait_until test -s stty.after || give_up "$1: no terminal settings after the end"
  cmp -s stty.before stty.after || {
    diff stty.before stty.after | sed 's/^/  /' || true
    fail "$1: the terminal's settings did not come back"
  }
}
# While the program runs, its keys are read raw: no line editing, no echo, Ctrl+C a key.
settings_raw() {  # WHAT
  local now
  now=$(pane_stty)
  for flag in -icanon -echo -isig -icrnl; do
    grep -qw -- "$flag" <<<"$now" || fail "$1: the terminal is not raw ($flag missing)"
  done
}

# After a whole QUILMOR session: the pane holds exactly the pages the test backend gives for
# the keys sent, and the terminal's settings came back.
quilmor_session_checks() {  # SCALE_X SCALE_Y VOICE MONOCHROME
  "$QUIL_EXPECTED_TEXT" quilmor "$@" "$sent" >expected.text || give_up "expected_text failed"
  pane_is expected.text "the session"
  settings_restored "the session"
}
