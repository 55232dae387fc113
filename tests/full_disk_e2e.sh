#!/usr/bin/env bash
# The terminal edition on a full file system: a tmpfs of its own, filled, mounted in a user
# and mount namespace of the test's own (unshare -rm). Pages written to a file there end the
# program with exit code 1 and one line saying why; QUILSET that cannot save says so, exits 1
# and keeps the old QUILMOR.DAT whole; a rate that cannot be kept is a warning and speech.conf
# stays whole; nothing is left behind. Skipped with a message where no tmpfs can be mounted.
# Usage: full_disk_e2e.sh QUILSET QUILMOR
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
script=$(realpath "$0")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
unset DISPLAY

if [ "${QUIL_IN_NAMESPACE:-}" != yes ]; then
  mkdir full
  if ! unshare -rm true 2>/dev/null; then
    echo "SKIP: no user and mount namespace can be made here (unshare -rm), so no tmpfs of the test's own"
    exit 77
  fi
  # Everything below runs again inside the namespace, where the tmpfs is mounted.
  status=0
  QUIL_IN_NAMESPACE=yes QUIL_FULL=$work/full unshare -rm bash "$script" "$quilset" "$quilmor" || status=$?
  exit "$status"
fi

mount -t tmpfs -o size=64k,mode=0700 quil-full "$QUIL_FULL" 2>/dev/null || {
  echo "SKIP: no tmpfs can be mounted in the namespace"
  exit 77
}
cd "$QUIL_FULL"
old_settings=$' 2             2 \r\n 0             0 \r\n'
old_speech=$'# mine\nvoice = en-gb\nrate = 175\n'
printf '%s' "$old_settings" >QUILMOR.DAT
mkdir -p config/quilmor
printf '%s' "$old_speech" >config/quilmor/speech.conf
: >config/quilmor/.lock
export XDG_CONFIG_HOME=$QUIL_FULL/config
# Fill what is left, to the last block.
dd if=/dev/zero of=filler bs=4k 2>/dev/null || true
[ "$(df --output=avail . | tail -n 1 | tr -d ' ')" -eq 0 ] || give_up "the tmpfs is not full"

# QUILMOR's pages to a file on the full disk.
status=0
printf '\r' | timeout "$quil_watchdog" "$quilmor" --text >pages 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "QUILMOR with its pages on a full disk: exit code $status"
[ "$(cat "$work/err")" = "quilmor: the pages cannot be written to standard output: No space left on device" ] ||
  fail "QUILMOR with its pages on a full disk said: $(cat "$work/err")"

# QUILSET answering everything in the full folder: it cannot save.
status=0
printf '\r2122 ' | timeout "$quil_watchdog" "$quilset" --text >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "QUILSET on a full disk: exit code $status"
grep -q "QUILMOR.DAT cannot be written" "$work/err" || fail "QUILSET on a full disk said: $(cat "$work/err")"
[ "$(cat -A QUILMOR.DAT)" = "$(printf '%s' "$old_settings" | cat -A)" ] ||
  fail "QUILMOR.DAT after QUILSET on a full disk: $(cat -A QUILMOR.DAT)"

# The rate keys with speech.conf on the full disk: one warning, the file whole.
status=0
printf '\e[1;5A\e[1;5A' | timeout "$quil_watchdog" "$quilmor" --text >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "QUILMOR's rate keys on a full disk: exit code $status"
[ "$(grep -c "speech rate not kept" "$work/err")" -eq 1 ] || fail "the rate keys on a full disk said: $(cat "$work/err")"
[ "$(cat config/quilmor/speech.conf)" = "$(printf '%s' "$old_speech")" ] ||
  fail "speech.conf after the rate keys on a full disk: $(cat config/quilmor/speech.conf)"

left=$(find . -name '.*.new.*' -o -name 'QUILMOR.$$$*')
[ -z "$left" ] || fail "left behind on the full disk: $left"
finish full_disk_e2e
