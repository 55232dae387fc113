#!/usr/bin/env bash
# Runs the R script of the reference figures again and compares its output with the recorded
# output beside it, line by line. Exits 77 (skipped) where R is not installed.
# Usage: rerun_reference.sh [NAME]   (NAME.R beside NAME.txt; figures by default)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
name=${1:-figures}
if ! command -v Rscript > /dev/null; then
  echo "Rscript is not installed: the recorded figures stand unchecked"
  exit 77
fi
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
Rscript "$here/$name.R" > "$fresh"
if ! diff -u "$here/$name.txt" "$fresh"; then
  echo "R gives other figures than those recorded in $here/$name.txt"
  exit 1
fi
echo "R gives the recorded figures: $(wc -l < "$fresh") lines"
