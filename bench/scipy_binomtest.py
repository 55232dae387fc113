"""SciPy's exact binomial test at twenty million trials, for bench/exact_test_bench.sh: the
two-sided p and the 95 percent Clopper-Pearson interval, with the time each call takes."""
import time

from scipy.stats import binomtest

TRIALS = 20_000_000
for successes in (10_002_000, 10_010_000):
    start = time.perf_counter()
    result = binomtest(successes, TRIALS)
    tested = time.perf_counter()
    interval = result.proportion_ci(confidence_level=0.95, method="exact")
    done = time.perf_counter()
    print(f"scipy   {successes} of {TRIALS}: two-sided p {result.pvalue:.17g}  "
          f"interval {interval.low:.17g} to {interval.high:.17g}  "
          f"times: test {1e3 * (tested - start):.1f} ms, interval {1e3 * (done - tested):.1f} ms")
