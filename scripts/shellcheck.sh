#!/usr/bin/env bash
# Shellcheck on every shell script of the project (scripts, tests, benchmarks and CI's entry),
# following the files they source. Prints the findings and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find scripts tests bench fuzz .ci -type f \( -name '*.sh' -o -path .ci/run \) \
  -not -path '*/node_modules/*' | sort)
shellcheck -x "${files[@]}"
echo "shellcheck: ${#files[@]} scripts, no finding"
