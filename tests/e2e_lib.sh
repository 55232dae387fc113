# shellcheck shell=bash
# Helpers shared by the end-to-end tests, which run the programs in a real window under a
# virtual X server of their own (tests/xvfb.sh), type keys with xdotool, take screenshots with ImageMagick and
# read what is spoken from a FIFO named VX. Sourced by each test script after
# `set -euo pipefail`: it makes a fresh temporary folder the current directory and removes it
# at the end, killing the program if it is still running. Every wait is bounded.

e2e_dir=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
font_file=$e2e_dir/../data/pc-font-8x8.txt

work=$(mktemp -d)
cd "$work" || exit 1
# A home and runtime folders of the test's own, so that nothing it starts writes elsewhere; a
# test that wants the programs' preferences somewhere sets XDG_CONFIG_HOME again.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
mkdir -p "$HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The programs speak through a Speech Dispatcher server where one runs; never through one of
# the machine's own: a test that wants one starts its own (dispatcher_e2e_lib.sh).
export SPEECHD_ADDRESS=unix_socket:$work/no-speech-server.sock
# Likewise a braille display through BrlAPI: its local host 9999 is left free by the tests
# that start a brltty of their own (braille_server.sh).
export BRLAPI_HOST=:9999
pid=     # the program under test
reader=  # the reader of VX
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL "$pid"; fi
  if [ -n "$reader" ]; then kill "$reader" 2>/dev/null || true; fi
  cd /
  rm -rf "$work"
}
trap e2e_cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
give_up() {
  fail "$*"
  echo "the program said:"
  sed 's/^/  /' out err 2>/dev/null || true
  exit 1
}
# The last line of a test: the verdict.
finish() {  # NAME
  if [ "$failures" -gt 0 ]; then
    echo "$1: $failures check(s) failed"
    exit 1
  fi
  echo "$1: all checks passed"
}

# shellcheck source=tests/wait_lib.sh
source "$e2e_dir/wait_lib.sh"

x() { timeout "$quil_watchdog" xdotool "$@"; }

# --- the program and its window --------------------------------------------------------------

# QUILMOR.DAT as the setup program writes it, for one-digit values.
write_settings() {  # SCALE_X SCALE_Y VOICE MONOCHROME
  printf ' %d             %d \r\n' "$1" "$2" "$3" "$4" >QUILMOR.DAT
}

# Starts the program in the background with its output in the files out and err.
start_program() {  # PROGRAM [ARGUMENTS...]
  "$@" >out 2>err &
  pid=$!
  glue=  # a new process has no block end pending
}

# True when a window of that title is shown; then sets `wid` to it.
window_shown() {  # TITLE
  local found
  found=$(x search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$found" ] && wid=$found
}
window_gone() { ! window_shown "$1"; }  # TITLE
# Kills the program at once and waits until the X server has taken its window down, so that
# the window of a program started next is never mistaken for it.
kill_program() {  # TITLE
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
  wait_until window_gone "$1" || give_up "the killed program's window $1 stayed"
}
# Waits for the shown window of that title and gives it the keyboard; sets `wid`.
find_window() {  # TITLE
  wait_until window_shown "$1" || give_up "no window titled $1 appeared"
  wait_until x windowfocus --sync "$wid" || give_up "cannot focus the window $1"
}

# Waits for the program to end; sets `status` to its exit code.
wait_for_end() {
  # shellcheck disable=SC2016  # expanded by eval at each try
  wait_until eval '! kill -0 "$pid" 2>/dev/null' || give_up "the program did not end"
  status=0
  wait "$pid" || status=$?
  pid=
}

# The user's keys: key names as xdotool knows them, and typed lines ended by Enter.
press() { x key "$@"; }
type_line() {  # TEXT
  x type -- "$1"
  x key Return
}

# --- what is spoken ------------------------------------------------------------------------------

# A FIFO named VX, as an installed speech driver would be. The reader holds it open for
# reading and writing, so that every utterance's non-blocking open finds a reader, and
# copies all it receives to the file transcript. The utterances the test expects are
# gathered in the file expected.
start_listening() {
  mkfifo VX
  cat <>VX >transcript &
  reader=$!
  : >expected
  glue=
}

# A displayed line as the speech rules make it (there is no dictionary): lower case, the
# words split at blanks, each word's decimal point worded, the words joined by one blank.
spoken_words() {  # TEXT
  printf '%s\n' "$1" | LC_ALL=C awk '
    function decimal(w,   p, before, c1, c2) {
      p = index(substr(w, 1, 4), ".")
      if (p == 0) return w
      before = substr(w, 1, p - 1)
      c1 = substr(w, p + 1, 1)
      c2 = substr(w, p + 2, 1)
      if (c1 == "0" && c2 == "0") return before "point zero zero" substr(w, p + 3)
      if (c1 == "0") return before "point zero" substr(w, p + 2)
      if (p == 1) return "point" w
      return before "point" substr(w, p + 1)
    }
    {
      line = tolower($0)
      n = split(line, words, " ")
      out = ""
      for (i = 1; i <= n; ++i) out = out (i > 1 ? " " : "") decimal(words[i])
      printf "%s", out
    }'
}

# QUILMOR's utterances: a line said on a page (the words, one blank after each and one
# more, CR LF; glued to the "." of a block end before it), and the end of a block.
say() {  # TEXT, as displayed
  printf '%s%s  \r\n' "$glue" "$(spoken_words "$1")" >>expected
  glue=
}
stop() {
  printf '.\r\n' >>expected
  glue=.
}
# QUILSET's utterances: the displayed text and one blank; the end mark.
setup_say() { printf '%s \r\n' "$1" >>expected; }
setup_stop() { printf '.\r\n' >>expected; }

# The main menu as it is spoken.
say_main_menu() {
  say "CLINICAL INFERENCE"
  say "Select:"
  say "1 Bayesian Inference"
  say "2 Binomial Expansion"
  say "3 Chi Square"
  say "-space bar to exit-"
  stop
}

show_transcripts() {
  echo "expected (cat -A):"
  cat -A expected | sed 's/^/  /'
  echo "spoken (cat -A):"
  cat -A transcript | sed 's/^/  /'
}
# True while the transcript is the start of the expected utterances, which may yet come whole.
may_become_expected() {
  local size
  size=$(stat -c %s transcript)
  [ "$size" -le "$(stat -c %s expected)" ] && cmp -s -n "$size" expected transcript
}
# Waits until the transcript holds exactly the expected utterances, byte for byte; fails at once
# when it holds something else.
heard() {  # WHAT, for the message
  local deadline=$((SECONDS + quil_watchdog))
  until cmp -s expected transcript; do
    if ! may_become_expected || [ $SECONDS -ge $deadline ]; then
      show_transcripts
      give_up "the speech up to $1 is not as expected"
    fi
    sleep 0.05
  done
}

# After the program has ended: all it spoke is in the transcript once a mark that the test
# sends after it has arrived there, so the whole transcript is compared, not just a part.
heard_to_the_end() {  # WHAT, for the message
  printf 'end of the program\n' >>expected
  timeout "$quil_watchdog" sh -c "printf 'end of the program\n' >VX" || give_up "cannot send the end mark to VX"
  heard "$1"
}

# Starts QUILMOR and waits for its main menu to be shown and spoken.
start_at_menu() {  # QUILMOR
  start_program "$1"
  find_window QUILMOR
  say_main_menu
  heard "the main menu"
}
# The space bar on the main menu: the credits, then the end with exit code 0, and nothing
# more is spoken.
space_to_end() {
  press space
  wait_for_end
  [ "$status" -eq 0 ] || fail "the space bar on the main menu ended the program with exit code $status"
  heard_to_the_end "the end"
}

# One utterance of the transcript is exactly these bytes (CR LF added).
spoke() {  # BYTES
  grep -qxF -- "$1"$'\r' transcript || fail "no utterance $(printf '%s\r\n' "$1" | cat -A) was spoken"
}

# --- screenshots -----------------------------------------------------------------------------------

# The window's picture as a PPM in shot.ppm: its size, and pixels as RRGGBB.
shot_width=0
shot_height=0
shot_header=0
shot_sample=1
take_shot() {
  timeout "$quil_watchdog" import -silent -window "$wid" ppm:shot.ppm || return 1
  local size maxval
  size=$(head -n 2 shot.ppm | tail -n 1)
  maxval=$(head -n 3 shot.ppm | tail -n 1)
  shot_width=${size% *}
  shot_height=${size#* }
  shot_header=$(head -n 3 shot.ppm | wc -c)
  shot_sample=$((maxval > 255 ? 2 : 1))  # 16-bit samples: the high byte first
}
# Sets `span` to the colours of COUNT pixels of the screenshot from (X, Y) rightwards.
read_span() {  # X Y COUNT
  local s=$shot_sample i j samples
  local offset=$((shot_header + ($2 * shot_width + $1) * 3 * s)) bytes=$((3 * s * $3))
  read -r -a samples < <(od -An -tu1 -v -w"$bytes" -j "$offset" -N "$bytes" shot.ppm)
  span=()
  for ((i = 0; i < $3; ++i)); do
    j=$((3 * s * i))
    printf -v "span[i]" '%02X%02X%02X' "${samples[j]}" "${samples[j + s]}" "${samples[j + 2 * s]}"
  done
}

# The colours of the page, as the display mode shows colour numbers 0 to 15.
# shellcheck disable=SC2034  # read by the tests that source this file
palette=(000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA
  555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF)

# The 4:3 area of a window of this size that the 640 by 350 page fills: the largest that
# fits, centred. Sets ox, oy, dw, dh.
letterbox() {  # WIDTH HEIGHT
  if [ $(($1 * 3)) -le $(($2 * 4)) ]; then
    dw=$1 dh=$(($1 * 3 / 4))
  else
    dh=$2 dw=$(($2 * 4 / 3))
  fi
  ox=$((($1 - dw) / 2)) oy=$((($2 - dh) / 2))
}

# Checks of one screenshot: each mismatch is printed and counted. With `quick` set, a glyph
# check stops at its first mismatch (for waits, which retry).
mismatches=0
quick=
expect_colour() {  # NAME X Y RRGGBB GOT
  if [ "$5" != "$4" ]; then
    echo "  $1 at ($2, $3): $5, expected $4"
    mismatches=$((mismatches + 1))
  fi
}
expect_pixel() {  # NAME X Y RRGGBB
  read_span "$2" "$3" 1
  expect_colour "$@" "${span[0]}"
}
# The window pixel at the centre of the block that page dot (X, Y) is scaled to, in the
# area (ox, oy, dw, dh).
window_x() { echo $((ox + (2 * $1 + 1) * dw / 1280)); }
window_y() { echo $((oy + (2 * $1 + 1) * dh / 700)); }
expect_dot() {  # NAME X Y RRGGBB
  expect_pixel "$1" "$(window_x "$2")" "$(window_y "$3")" "$4"
}
# A glyph of the 8 by 8 font drawn at page dot (X, Y), magnified SX by SY: every dot of
# it in the ink, every other dot of its cell black. Samples each font cell once, at its
# middle dot; reads the samples of a font row in one go.
expect_glyph() {  # CHARACTER X Y SX SY RRGGBB
  local code rows r c bits colour left px py xs=()
  code=$(printf '%02X' "'$1")
  read -r -a rows < <(grep "^$code " "$font_file" | cut -d ' ' -f 2-)
  for c in 0 1 2 3 4 5 6 7; do xs[c]=$(window_x $(($2 + c * $4 + $4 / 2))); done
  left=${xs[0]}
  for r in 0 1 2 3 4 5 6 7; do
    bits=$((16#${rows[r]}))
    py=$(window_y $(($3 + r * $5 + $5 / 2)))
    read_span "$left" "$py" $((xs[7] - left + 1))
    for c in 0 1 2 3 4 5 6 7; do
      colour=000000
      if (((bits >> (7 - c)) & 1)); then colour=$6; fi
      px=${xs[c]}
      expect_colour "'$1' row $r column $c" "$px" "$py" "$colour" "${span[px - left]}"
      [ -z "$quick" ] || [ "$mismatches" -eq 0 ] || return 0
    done
  done
}
# A line of text drawn from (X, Y): its glyphs ADVANCE dots apart.
expect_text() {  # TEXT X Y SX SY ADVANCE RRGGBB
  local i
  for ((i = 0; i < ${#1}; ++i)); do expect_glyph "${1:i:1}" $(($2 + i * $6)) "$3" "$4" "$5" "$7"; done
}

# True when the window shows the page in the PNG file, scaled nearest-neighbour into its 4:3
# area with black around it, in every pixel; sets `differing` to the number that differ.
shows_page() {  # PAGE.png
  take_shot || return 1
  letterbox "$shot_width" "$shot_height"
  timeout "$quil_watchdog" convert -size "${shot_width}x$shot_height" xc:black \
    \( "$1" -sample "${dw}x$dh!" \) -geometry "+$ox+$oy" -composite expected.ppm || return 1
  differing=$(timeout "$quil_watchdog" compare -metric AE shot.ppm expected.ppm null: 2>&1) || true
  [ "$differing" = 0 ]
}

# Takes a screenshot and runs the check command on it in the window's 4:3 area; true when no
# check failed.
screen_shows() {  # COMMAND [ARGUMENTS...]
  take_shot || return 1
  letterbox "$shot_width" "$shot_height"
  mismatches=0
  "$@"
  [ "$mismatches" -eq 0 ]
}
# Retries `screen_shows` while the window catches up; when it never passes, reports the
# mismatches of a last screenshot and fails with the message.
wait_for_screen() {  # MESSAGE COMMAND [ARGUMENTS...]
  if [[ $1 =~ ^[0-9]+$ ]]; then shift; fi  # a bound of its own, from before the watchdog
  local message=$1
  shift
  quick=1 wait_until screen_shows "$@" >/dev/null && return 0
  screen_shows "$@" || true
  fail "$message"
  return 1
}
