# Reference figures for the pages that go further than the results, computed by R alone.
# Recorded beside this script:  Rscript tests/reference/figures.R > tests/reference/figures.txt
# Each line is a kind, then name=value pairs; values carry 17 significant digits, so that a
# test can round them as the program's pages round.

num <- function(x) if (is.finite(x)) sprintf("%.17g", x) else "none"
line <- function(kind, ...) {
  pairs <- list(...)
  values <- vapply(pairs, function(v) if (is.character(v)) v else num(v), "")
  cat(paste(c(kind, paste0(names(pairs), "=", values)), collapse = " "), "\n", sep = "")
}

# Binomial: the one-sided chance of this many successes or more, the two-sided exact p, the
# 95% interval of the success rate, and the counts of equally likely outcomes.
binomial <- function(x, n) {
  greater <- binom.test(x, n, alternative = "greater")$p.value
  test <- binom.test(x, n)
  counts <- if (n <= 30) list(count = sum(choose(n, x:n)), total = 2^n) else list()
  do.call(line, c(list("binomial", successes = x, trials = n, greater = greater,
                       twosided = test$p.value, lower = test$conf.int[1], upper = test$conf.int[2]),
                  counts))
}
binomial(8, 10)
binomial(0, 10)
binomial(10, 10)
binomial(5, 10)
binomial(1, 1)
binomial(60, 100)
binomial(58, 116)
binomial(20, 30)
binomial(10000001, 2e7)
binomial(10002000, 2e7)
binomial(10010000, 2e7)
