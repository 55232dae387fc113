# Reference figures of 2 by 2 tables, for the pages after a chi-square result, computed by R
# alone. Each line is the kind "two_by_two", then name=value pairs: the case, its counts, and
# every figure with 17 significant digits ("none" where the counts leave it undefined).
# Recorded beside this script:  Rscript tests/reference/two_by_two.R > tests/reference/two_by_two.txt
cases <- list(
  example = c(10, 20, 30, 40),
  strong = c(50, 10, 10, 50),
  small_expected = c(2, 8, 10, 5),
  zero_top_left = c(0, 10, 8, 12),
  zero_top_right = c(12, 0, 5, 9),
  largest = c(32767, 32767, 32767, 32767),
  largest_uneven = c(32767, 32000, 31000, 32767),
  largest_diagonal = c(32767, 0, 0, 32767),
  odds_below_one = c(10, 30, 25, 15),
  five_five_five_six = c(5, 5, 5, 6)
)

z <- qnorm(0.975)
pairs <- character()
out <- function(name, figure, value) {
  text <- if (is.na(value) || !is.finite(value)) "none" else sprintf("%.17g", value)
  pairs <<- c(pairs, paste0(figure, "=", text))
}
# A ratio with its interval on the log scale; undefined where a count it needs is 0.
ratio <- function(name, figure, value, se, finite, positive) {
  out(name, figure, if (finite) value else NA)
  out(name, paste0(figure, "_lower"), if (positive) exp(log(value) - z * se) else NA)
  out(name, paste0(figure, "_upper"), if (positive) exp(log(value) + z * se) else NA)
}
proportion <- function(name, figure, x, n) {
  test <- binom.test(x, n)
  out(name, figure, x / n)
  out(name, paste0(figure, "_lower"), test$conf.int[1])
  out(name, paste0(figure, "_upper"), test$conf.int[2])
}

for (name in names(cases)) {
  v <- cases[[name]]
  a <- v[1]; b <- v[2]; c <- v[3]; d <- v[4]
  pairs <- c(paste0("case=", name), sprintf("a=%d", a), sprintf("b=%d", b), sprintf("c=%d", c), sprintf("d=%d", d))
  table <- matrix(c(a, c, b, d), nrow = 2)
  plain <- suppressWarnings(chisq.test(table, correct = FALSE))
  yates <- suppressWarnings(chisq.test(table, correct = TRUE))
  expected <- plain$expected
  out(name, "expected_a", expected[1, 1]); out(name, "expected_b", expected[1, 2])
  out(name, "expected_c", expected[2, 1]); out(name, "expected_d", expected[2, 2])
  out(name, "chi_square", plain$statistic); out(name, "chi_square_p", plain$p.value)
  out(name, "yates", yates$statistic); out(name, "yates_p", yates$p.value)
  out(name, "fisher_p", fisher.test(table)$p.value)
  # Mid-p: twice the smaller one-sided tail, the observed table counted half, at most 1.
  left <- a + c; right <- b + d; top <- a + b
  half <- dhyper(a, left, right, top) / 2
  lower <- phyper(a - 1, left, right, top) + half
  upper <- phyper(a, left, right, top, lower.tail = FALSE) + half
  out(name, "mid_p", min(1, 2 * min(lower, upper)))
  all_positive <- all(v > 0)
  ratio(name, "odds_ratio", a * d / (b * c), sqrt(1 / a + 1 / b + 1 / c + 1 / d), b * c > 0, all_positive)
  bottom <- c + d
  ratio(name, "relative_risk", (a / top) / (c / bottom), sqrt(1 / a - 1 / top + 1 / c - 1 / bottom), c > 0,
        a > 0 && c > 0)
  p1 <- a / top; p2 <- c / bottom
  se <- sqrt(p1 * (1 - p1) / top + p2 * (1 - p2) / bottom)
  out(name, "risk_difference", p1 - p2)
  out(name, "risk_difference_lower", p1 - p2 - z * se)
  out(name, "risk_difference_upper", p1 - p2 + z * se)
  # Read as a test: top row test positive, left column condition present.
  absent <- b + d
  proportion(name, "sensitivity", a, left)
  proportion(name, "specificity", d, absent)
  proportion(name, "positive_predictive", a, top)
  proportion(name, "negative_predictive", d, bottom)
  ratio(name, "positive_likelihood", (a / left) / (b / absent), sqrt(1 / a - 1 / left + 1 / b - 1 / absent),
        b > 0, a > 0 && b > 0)
  ratio(name, "negative_likelihood", (c / left) / (d / absent), sqrt(1 / c - 1 / left + 1 / d - 1 / absent),
        d > 0, c > 0 && d > 0)
  cat(paste(c("two_by_two", pairs), collapse = " "), "\n", sep = "")
}
