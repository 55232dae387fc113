#!/usr/bin/env bash
# The installed programs as the desktop entry starts them: `quilset --home` with a fresh
# XDG_DATA_HOME and HOME makes its folder there with a copy of the default dictionary, is
# answered screen only (2), small print (1) and colour (2), writes QUILMOR.DAT in that folder
# and becomes the installed QUILMOR in the same folder, whose window the space bar closes.
# Run under a virtual X server by package_test.sh.
# Usage: package_window_e2e.sh QUILSET QUILMOR DEFAULT_DICTIONARY
set -euo pipefail
quilset=$1 quilmor=$2 dictionary=$3
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

export XDG_DATA_HOME=$work/data HOME=$work/home
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
home=$XDG_DATA_HOME/quilmor

start_program "$quilset" --home
find_window QUILSET
[ "$(realpath "/proc/$pid/cwd")" = "$(realpath "$home")" ] || fail "QUILSET runs in $(realpath "/proc/$pid/cwd")"
cmp -s "$dictionary" "$home/QUIL.DIC" || fail "the default dictionary was not copied to $home"

press Return
wait_for_screen "the voice page was not shown" expect_text "Select:" 10 30 2 2 17 FFFFFF || exit 1
press 2
wait_for_screen "the print-size page was not shown" expect_text "Select Print Size:" 10 30 2 2 17 FFFFFF || exit 1
quilset_pid=$pid
press 1
press 2

find_window QUILMOR
! window_shown QUILSET || fail "QUILSET's window is still shown"
{ [ "$pid" = "$quilset_pid" ] && [ "$(readlink "/proc/$pid/exe")" = "$quilmor" ]; } ||
  fail "QUILSET did not become $quilmor: $(readlink "/proc/$pid/exe" 2>/dev/null)"
[ "$(realpath "/proc/$pid/cwd")" = "$(realpath "$home")" ] || fail "QUILMOR runs in $(realpath "/proc/$pid/cwd")"
cmp -s "$home/QUILMOR.DAT" <(printf ' 1             1 \r\n 0             0 \r\n') ||
  fail "$home/QUILMOR.DAT holds $(cat -A "$home/QUILMOR.DAT" 2>/dev/null)"
[ ! -e "$work/QUILMOR.DAT" ] || fail "QUILMOR.DAT was written in the starting folder"
[ ! -e "$HOME/QUILMOR.DAT" ] || fail "QUILMOR.DAT was written in HOME"

# The space bar on the main menu ends QUILMOR through its credits.
press space
wait_for_end
[ "$status" -eq 0 ] || fail "the space bar ended QUILMOR with exit code $status"

finish "the installed QUILSET --home, then QUILMOR"
