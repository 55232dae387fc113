#!/usr/bin/env bash
# A first start and QUILSET's failures. `quilmor --home` in a fresh XDG_DATA_HOME starts
# QUILSET there first, in the same edition (the window, or --text), which asks the three
# questions and hands over to QUILMOR; with QUILMOR.DAT there, and for plain `quilmor`, QUILMOR
# starts at once. QUILSET's failures (QUILMOR.DAT not replaceable, no quilmor beside it) exit 1
# with their line on standard error whether its input ends at the page that says so or a key
# ends that page.
# Usage: first_start_e2e.sh QUILMOR QUILSET (in an X server of its own, tests/xvfb.sh)
set -euo pipefail
quilmor=$(realpath "$1")
quilset=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

# A fresh account's folders: nothing of quilmor's in them yet.
fresh_account() {
  rm -rf home
  mkdir -p home
  export HOME=$work/home XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config
}
home_folder=$work/home/data/quilmor

# --- the terminal edition, scripted --------------------------------------------------------------
fresh_account
status=0
printf '\r232 ' | timeout "$quil_watchdog" "$quilmor" --home --text >written 2>err || status=$?
[ "$status" -eq 0 ] || fail "quilmor --home --text in a fresh account: exit code $status"
head -n 2 written | cmp -s - <(printf 'QUILMOR SETUP\n-anykey to continue-\n') ||
  fail "quilmor --home --text in a fresh account did not begin with QUILSET's title page: $(head -n 3 written)"
grep -qxF "Select Print Size:" written || fail "QUILSET's questions were not asked"
grep -qxF "CLINICAL INFERENCE" written || fail "QUILSET did not hand over to QUILMOR's menu"
cmp -s "$home_folder/QUILMOR.DAT" <(printf ' 3             6 \r\n 0             0 \r\n') ||
  fail "QUILMOR.DAT in the home folder holds $(cat -A "$home_folder/QUILMOR.DAT" 2>&1)"

# The settings there: QUILMOR at once.
status=0
printf ' ' | timeout "$quil_watchdog" "$quilmor" --home --text >written 2>>err || status=$?
[ "$status" -eq 0 ] || fail "quilmor --home --text with its settings: exit code $status"
[ "$(head -n 1 written)" = "CLINICAL INFERENCE" ] || fail "quilmor --home --text with its settings began with $(head -n 1 written)"

# Plain quilmor in a folder without settings keeps to itself: the menu, drawn at scale 0.
mkdir -p plain
status=0
(cd plain && printf ' ' | timeout "$quil_watchdog" "$quilmor" --text >../written 2>>../err) || status=$?
[ "$status" -eq 0 ] || fail "plain quilmor --text without settings: exit code $status"
! grep -qxF "QUILMOR SETUP" written || fail "plain quilmor --text without settings started QUILSET"
[ ! -e plain/QUILMOR.DAT ] || fail "plain quilmor --text wrote QUILMOR.DAT"

# --- the window ---------------------------------------------------------------------------------
fresh_account
start_program "$quilmor" --home
find_window QUILSET
wait_for_screen "quilmor --home in a fresh account: no QUILSET title page in the window" \
  expect_text "QUILMOR SETUP" 10 50 3 5 25 FFFFFF || true
press space 2 2 2
wait_until window_shown QUILMOR || fail "QUILSET's window did not hand over to QUILMOR's"
kill_program QUILMOR
[ -s "$home_folder/QUILMOR.DAT" ] || fail "the window's QUILSET wrote no QUILMOR.DAT in the home folder"

# Plain quilmor with no settings: its own window, never QUILSET's.
mkdir -p empty
(cd empty && exec "$quilmor") >out 2>err &
pid=$!
wait_until window_shown QUILMOR || fail "plain quilmor without settings showed no window of its own"
window_gone QUILSET || fail "plain quilmor without settings started QUILSET"
kill_program QUILMOR

# --- QUILSET's failures, however its input ends -------------------------------------------------
# Each: the answers, then the key that ends the failure's page or none (the input ends there).
setup_fails() {  # WHAT LINE PROGRAM
  local ending
  for ending in '' ' '; do
    status=0
    printf '\r232%s' "$ending" | timeout "$quil_watchdog" "$3" --text >written 2>err || status=$?
    [ "$status" -eq 1 ] || fail "$1, input ended ${ending:+by a key }at its page: exit code $status, not 1"
    grep -qxF "quilset: $2" err || fail "$1, input ended ${ending:+by a key }at its page: standard error holds '$(cat err)'"
  done
}
unset XDG_DATA_HOME
mkdir -p blocked && cd blocked
mkdir QUILMOR.DAT
setup_fails "QUILMOR.DAT a folder" "QUILMOR.DAT cannot be written here; the old settings are kept" "$quilset"
grep -qxF "SETTINGS NOT SAVED:" written || fail "the page of settings not saved was not written"
cd "$work"
mkdir -p alone && cp "$quilset" alone/quilset && cd alone
setup_fails "no quilmor beside quilset" "settings saved, but no quilmor beside quilset to start" ./quilset
grep -qxF "QUILMOR CANNOT BE FOUND" written || fail "the page of quilmor not found was not written"
cd "$work"

finish "first start and QUILSET's failures"
