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
binomial(1, 2e7)
binomial(2, 3e6)

# Bayes: for each sign its likelihood ratio, the odds before and after it, the probability
# before and after it, and what the sign's absence would have given; then the chain in counts
# of people, at the smallest power of ten from 100 to 1,000,000 that makes every count whole
# (else rounded, at the smallest whose counts give the result to two decimals, else 1,000,000).
twoDecimals <- function(x) sprintf("%.2f", x)
# The probabilities are given as typed.
bayes <- function(case, typedPrior, typedSigns) {
  line("bayes", case = case, prior = typedPrior,
       signs = paste(vapply(typedSigns, paste, "", collapse = "/"), collapse = ","))
  prior <- as.numeric(typedPrior)
  signs <- lapply(typedSigns, as.numeric)
  p <- prior
  for (s in seq_along(signs)) {
    pc <- signs[[s]][1]
    po <- signs[[s]][2]
    oddsBefore <- p / (1 - p)
    ratio <- if (po == 0) Inf else pc / po
    after <- p * pc / (p * pc + (1 - p) * po)
    absent <- p * (1 - pc) / (p * (1 - pc) + (1 - p) * (1 - po))
    line("sign", case = case, sign = s, ratio = ratio, oddsbefore = oddsBefore,
         oddsafter = if (after == 1) Inf else after / (1 - after), before = p, after = after,
         absentratio = (1 - pc) / (1 - po), absentafter = absent)
    p <- after
  }
  have <- cumprod(c(prior, vapply(signs, `[`, 0, 1)))
  haveNot <- cumprod(c(1 - prior, vapply(signs, `[`, 0, 2)))
  whole <- function(x) all(abs(x - round(x)) < 1e-6)
  gives <- function(n) {
    a <- round(n * have)
    b <- round(n * haveNot)
    a[length(a)] + b[length(b)] > 0 && twoDecimals(a[length(a)] / (a[length(a)] + b[length(b)])) == twoDecimals(p)
  }
  powers <- 10^(2:6)
  exact <- Filter(function(n) whole(n * have) && whole(n * haveNot), powers)
  people <- if (length(exact) > 0) exact[1] else c(Filter(gives, powers[-5]), 1e6)[1]
  line("people", case = case, people = people, rounded = if (length(exact) > 0) "no" else "yes",
       have = paste(round(people * have), collapse = ","), without = paste(round(people * haveNot), collapse = ","),
       result = p)
}
bayes("one", ".3", list(c(".7", ".5")))
bayes("two", ".3", list(c(".7", ".5"), c(".7", ".5")))
bayes("three", ".3", list(c(".7", ".5"), c(".7", ".5"), c(".7", ".5")))
bayes("rare", ".01", list(c(".99", ".01")))
bayes("common", ".99", list(c(".5", ".9")))
bayes("none", "0", list(c(".7", ".5")))
bayes("absent", ".25", list(c(".8", ".1")))
bayes("certain", ".3", list(c(".9", "0"), c(".5", ".5")))
bayes("about", ".3", list(c(".77", ".33"), c(".66", ".22"), c(".55", ".11")))
