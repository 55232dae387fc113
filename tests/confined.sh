#!/usr/bin/env bash
# Runs a command with HOME, the XDG folders and TMPDIR in a fresh folder, and fails when the
# command fails or when anything but those appears in that folder beside them: a folder made
# next to XDG_RUNTIME_DIR (brltty names one for the user, D-Bus leaves dbus-1/ in it), or
# files put next to HOME. What the command leaves in TMPDIR is listed.
#   confined.sh COMMAND [ARGUMENTS...]
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/home" "$folder/tmp"
mkdir -m 700 "$folder/runtime"
status=0
HOME=$folder/home XDG_CONFIG_HOME=$folder/home/.config XDG_DATA_HOME=$folder/home/.local/share \
  XDG_CACHE_HOME=$folder/home/.cache XDG_RUNTIME_DIR=$folder/runtime TMPDIR=$folder/tmp "$@" || status=$?
outside=$(find "$folder" -mindepth 1 -maxdepth 1 -not -name home -not -name runtime -not -name tmp -printf '%f\n')
left=$(find "$folder/tmp" -mindepth 1 -maxdepth 1 -printf '%f\n' | head -n 20)
[ -z "$left" ] || echo "confined: left in TMPDIR: $(echo "$left" | tr '\n' ' ')"
if [ -n "$outside" ]; then
  echo "confined: FAIL: made beside HOME and XDG_RUNTIME_DIR: $(echo "$outside" | tr '\n' ' ')"
  exit 1
fi
echo "confined: nothing made outside the folder"
exit $status
