#!/usr/bin/env bash
# Runs the R script of the reference figures again and compares its output with the recorded
# output beside it, line by line. Exits 77 (skipped) where R is not installed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v Rscript > /dev/null; then
  echo "Rscript is not installed: the recorded figures stand unchecked"
  exit 77
fi
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
Rscript "$here/figures.R" > "$fresh"
if ! diff -u "$here/figures.txt" "$fresh"; then
  echo "R gives other figures than those recorded in $here/figures.txt"
  exit 1
fi
echo "R gives the recorded figures: $(wc -l < "$fresh") lines"
