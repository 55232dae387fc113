#!/usr/bin/env bash
# Lines of src/platform/ outside the backend folders (desktop, web, terminal, test): the
# backend core, the preferences, the speech the desktop and the terminal share, and the loose
# files, at a commit given (default 6655248, before the page's text was recorded) and in the
# working tree. It gates nothing.
#   bash bench/platform_lines.sh [COMMIT]
set -euo pipefail
cd "$(dirname "$0")/.."
before=${1:-6655248}

# FOLDER LINES, one a line, for the files the command lists (paths under src/platform/).
count() {  # LIST_COMMAND READ_COMMAND
  local path folder total=0
  declare -A by
  while IFS= read -r path; do
    case $path in
      src/platform/desktop/* | src/platform/web/* | src/platform/terminal/* | src/platform/test/*) continue ;;
    esac
    folder=${path#src/platform/}
    folder=${folder%%/*}
    [[ $path == */*/*/* ]] || folder="(loose)"
    lines=$($2 "$path" | wc -l)
    by[$folder]=$(( ${by[$folder]:-0} + lines ))
    total=$((total + lines))
  done < <($1)
  for folder in "${!by[@]}"; do printf '  %-10s %6d\n' "$folder" "${by[$folder]}"; done | sort
  printf '  %-10s %6d\n' total "$total"
}
listed_then() { git ls-tree -r --name-only "$before" -- src/platform/; }
shown_then() { git show "$before:$1"; }
listed_now() { git ls-files -- src/platform/; }
shown_now() { cat "$1"; }

echo "lines of src/platform/ outside the backend folders, at $before:"
count listed_then shown_then
echo "now:"
count listed_now shown_now
