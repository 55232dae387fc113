#!/usr/bin/env bash
# Fisher's exact p of a few 2 by 2 tables up to four counts of 32,767: ours (two_by_two_bench)
# beside SciPy's fisher_exact (Debian's python3-scipy), the p values and the time of one
# computation. Prints figures; gates nothing.
# Usage: bash bench/fisher_scipy.sh [BUILD_DIR]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
bench=$build/bench/two_by_two_bench
[ -x "$bench" ] || { echo "fisher_scipy: no $bench (build first)" >&2; exit 2; }
python=/usr/bin/python3  # Debian's, with its python3-scipy
"$python" -c 'import scipy' 2> /dev/null || { echo "fisher_scipy: no python3-scipy" >&2; exit 2; }

echo "ours:"
"$bench" --benchmark_filter='BM_FisherExact/' --benchmark_format=csv 2> /dev/null |
  awk -F, '/^fisher / { sub(/^fisher /, ""); p[$0] = 1; print "  " $0 } /^"BM_FisherExact/ { gsub(/"/, "", $1); print "  " $1 ": " $3 " " $5 " per p" }'
echo "SciPy $("$python" -c 'import scipy; print(scipy.__version__)') fisher_exact:"
"$python" - <<'PY'
import time
from scipy.stats import fisher_exact
tables = {
    "10_20_30_40": [[10, 20], [30, 40]],
    "all_32767": [[32767, 32767], [32767, 32767]],
    "32767_32000_31000_32767": [[32767, 32000], [31000, 32767]],
    "32767_0_0_32767": [[32767, 0], [0, 32767]],
}
for name, table in tables.items():
    runs = 20
    start = time.perf_counter()
    for _ in range(runs):
        p = fisher_exact(table)[1]
    took = (time.perf_counter() - start) / runs * 1e6
    print(f"  {name} p={p!r}  {took:.1f} us per p")
PY
