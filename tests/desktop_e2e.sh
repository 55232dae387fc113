#!/usr/bin/env bash
# The desktop backend as a user meets it, in a real window under a virtual X server with a
# 1024x768 screen and no window manager (run through tests/xvfb.sh): keys typed with xdotool arrive
# as PC codes, the page shows nearest-neighbour scaled in the window's 4:3 area with black
# bars, waiting for a key costs almost no CPU, and closing the window ends the program with
# exit code 0. Every wait is bounded.
# Usage: desktop_e2e.sh DESKTOP_PROBE X_CLOSE_WINDOW
set -euo pipefail
probe=$(realpath "$1")
closer=$(realpath "$2")

# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

said() { grep -qx -- "$1" out; }
# All the bytes that the waits brought, in order, on one line.
received() { sed -n 's/^keys //p' out | tr '\n' ' ' | sed 's/ $//'; }
received_is() { [ "$(received)" = "$1" ]; }
geometry_is() { x getwindowgeometry "$wid" | grep -q "Geometry: $1\$"; }

# The server's keyboard map with é on a spare key (<I248>) besides the US layout, so that
# xdotool types it as any other key (a character outside the map would be typed by mapping a
# spare key for a moment, and on a busy machine the key could come after the map is back).
keymap_with_eacute() {
  mkdir -p xkb/symbols
  echo 'xkb_symbols "eacute" { key <I248> { [ eacute ] }; };' >xkb/symbols/quil
  setxkbmap -layout us -print | sed 's/\(xkb_symbols *{ *include "[^"]*\)"/\1+quil(eacute)"/' >xkb/map.xkb
  timeout "$quil_watchdog" xkbcomp -w 0 -I"$work/xkb" xkb/map.xkb "$DISPLAY" || give_up "cannot load the keyboard map"
}
keymap_with_eacute

start_probe() {
  start_program "$probe" "$@"
  wait_until said ready || give_up "the window did not open"
  find_window QUILMOR
}

# --- the screenshot --------------------------------------------------------------------------

page_shows() {  # OX OY DW DH WINDOW_W WINDOW_H
  ox=$1 oy=$2 dw=$3 dh=$4
  local ww=$5 wh=$6 mid i
  take_shot || return 1
  mismatches=0
  expect_dot "page" 320 50 "${palette[1]}"
  # A lone white dot stays pure white (no blending) and its neighbours stay blue.
  expect_dot "lone dot" 100 100 FFFFFF
  expect_dot "left of the dot" 98 100 "${palette[1]}"
  expect_dot "right of the dot" 102 100 "${palette[1]}"
  expect_dot "above the dot" 100 98 "${palette[1]}"
  expect_dot "below the dot" 100 102 "${palette[1]}"
  expect_dot "top left dot" 0 0 "${palette[12]}"
  expect_dot "top right dot" 639 0 "${palette[14]}"
  expect_dot "bottom left dot" 0 349 "${palette[13]}"
  expect_dot "bottom right dot" 639 349 "${palette[10]}"
  for i in $(seq 0 15); do expect_dot "colour $i" $((40 * i + 20)) 320 "${palette[i]}"; done
  # The page reaches the edges of its area; outside it the window is black.
  mid=$((oy + dh / 2))
  expect_pixel "left edge of the page" "$ox" "$mid" "${palette[1]}"
  expect_pixel "right edge of the page" $((ox + dw - 1)) "$mid" "${palette[1]}"
  if [ "$ox" -gt 0 ]; then
    expect_pixel "left bar" $((ox - 1)) "$mid" 000000
    expect_pixel "right bar" $((ox + dw)) "$mid" 000000
    expect_pixel "left bar, top" 0 0 000000
    expect_pixel "right bar, bottom" $((ww - 1)) $((wh - 1)) 000000
  fi
  [ "$mismatches" -eq 0 ]
}
check_page() {  # the arguments of page_shows; retries while the window catches up
  if ! wait_until page_shows "$@" >/dev/null; then
    page_shows "$@" || true
    fail "the page in a $5x$6 window is not shown in ($1, $2, $3, $4)"
  fi
}

# --- one session: keys, the page, CPU, resizing, closing -------------------------------------

# The probe idles first, until the file typed exists: keys typed meanwhile must be kept for the
# program.
start_probe "$work/typed"
geometry_is 1024x768 || fail "the window did not open as large as the 4:3 desktop: $(x getwindowgeometry "$wid")"
x key a shift+1
: >"$work/typed"
wait_until eval 'grep -q "^queued" out' || give_up "the opening delay did not end"
said "queued 97 33" || fail "keys typed during the delay: $(grep '^queued' out), expected 97 33"

check_page 0 0 1024 768 1024 768

keys=(b shift+2 shift+3 Return KP_Enter Escape BackSpace Tab shift+Tab F1 F10 F11 F12 Up Down Left Right
  Home End Prior Next Insert Delete KP_Up ctrl+a ctrl+z ctrl+c alt+q alt+m alt+1)
expected="98 64 35 13 13 27 8 9 0 15 0 59 0 68 0 133 0 134 0 72 0 80 0 75 0 77 0 71 0 79 0 73 0 81"
expected+=" 0 82 0 83 0 72 1 26 3 0 16 0 50 0 120"
x key "${keys[@]}"
wait_until received_is "$expected" || fail "keys: $(received)
expected: $expected"
# é is on a key of its own in the keyboard map (keymap_with_eacute above): typed once, it
# arrives once.
expected+=" 130"
x type 'é'
wait_until received_is "$expected" || fail "typed é: $(received)
expected: $expected"

# Waiting for a key must not spin.
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
t0=$(date +%s%N)
c0=$(cpu_ticks)
sleep 2
c1=$(cpu_ticks)
t1=$(date +%s%N)
percent=$(awk -v c=$((c1 - c0)) -v hz="$clock_ticks" -v ns=$((t1 - t0)) 'BEGIN { printf "%.1f", 100 * c / hz / (ns / 1e9) }')
echo "CPU while waiting for a key: $percent% of a core"
awk -v p="$percent" 'BEGIN { exit !(p < 20) }' || fail "the wait for a key uses $percent% of a core"

# A wider window: the page keeps 4:3 in the middle, with black bars left and right.
x windowsize "$wid" 1000 600
wait_until geometry_is 1000x600 || fail "the window could not be resized"
check_page 100 0 800 600 1000 600

# Alt+Enter is the window's (full screen on and off again), never the program's.
x key alt+Return
x key alt+KP_Enter
x key z
expected+=" 122"
wait_until received_is "$expected" || fail "after Alt+Enter: $(received)
expected: $expected"

# Closing the window ends the program with exit code 0.
"$closer" "$wid" || give_up "cannot ask the window to close"
wait_for_end
[ "$status" -eq 0 ] || fail "closing the window ended the program with exit code $status"
said "closed 0" || fail "the program did not end from its wait: $(tail -n 1 out)"

# --- a second session: the end key -----------------------------------------------------------
start_probe 0 27
x key Escape
wait_for_end
{ [ "$status" -eq 0 ] && said "keys 27" && said ended; } || fail "Escape did not end the probe: status $status, $(tail -n 2 out)"

# --- no display: the program says so and ends, rather than waiting in no window ------------
no_display() {  # MESSAGE [VARIABLE=VALUE ...]
  local message=$1 status=0
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$@" timeout "$quil_watchdog" "$probe" >out 2>err || status=$?
  { [ "$status" -eq 1 ] && grep -q "^desktop_probe: $message" err; } ||
    fail "without a display ($*): exit code $status, $(cat err)"
}
no_display "cannot start the video" SDL_VIDEODRIVER=x11
[ -e /dev/dri ] || no_display "no display to open a window on"  # nor a console display to take

finish "desktop end-to-end"
