#!/usr/bin/env bash
# The two-sided exact p and the 95 percent interval at twenty million trials, QUILMOR's
# (Boost.Math, build/bench/binomial_exact_bench) beside SciPy's binomtest (Debian's
# python3-scipy), with the time each takes. Prints figures; gates nothing.
# Usage: bash bench/exact_test_bench.sh [BUILD_DIR]   (default build)
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
bench=$build/bench/binomial_exact_bench
[ -x "$bench" ] || { echo "exact_test_bench: no $bench (build first)" >&2; exit 2; }
"$bench" --benchmark_filter='BM_TwoSidedP|BM_ClopperPearson' 2>&1 | grep -v '^\*\*\*WARNING'
# Debian's own python3, where python3-scipy is installed.
/usr/bin/python3 "$here/scipy_binomtest.py"
