#!/usr/bin/env bash
# One analysis of QUILMOR as a user meets it, with voice on at medium print: from the main
# menu's shifted key (no explanation) through every prompt, typed answer and echo to the result
# and the after-result menu (for Bayes and binomial the pages of how the result was found, for
# chi square those of its keys 4 and 3, and back), back to the main menu, and the space bar to
# the credits and the end with exit code 0. Every line spoken reaches the FIFO VX, byte for byte
# as expected, the result line among them. Given the listener wording program, the lines are
# heard instead through a real Speech Dispatcher server started by the test, each one message in
# the listener wording. With QUIL_EXPECTED_TEXT naming the expected_text program, the same
# session runs in the terminal edition under tmux, with no X server, and its text is the test
# backend's pages for the same keys.
# Usage: analysis_e2e.sh QUILMOR bayes|binomial|chi_square [LISTENER_WORDING]
set -euo pipefail
quilmor=$(realpath "$1")
analysis=$2
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
if [ -n "${QUIL_EXPECTED_TEXT:-}" ]; then
  # shellcheck source=tests/terminal_e2e_lib.sh
  source "$e2e_dir/terminal_e2e_lib.sh"
fi
if [ -n "${3:-}" ]; then
  LISTENER_WORDING=$(realpath "$3")
  # shellcheck source=tests/dispatcher_e2e_lib.sh
  source "$e2e_dir/dispatcher_e2e_lib.sh"
fi

# A typed answer and its echo: the echo is said, then the block ends.
answer() {  # TYPED ECHO
  type_line "$1"
  say "$2"
  stop
}
# The result page's foot prompt, then a key that goes on.
any_key_after_result() {
  say "-anykey to continue-"
  stop
  heard "the result"
  press Return
}
# A page of how the result was found: its lines, then its foot prompt, and a key that goes on.
found_page() {  # LINES...
  local line
  for line in "$@"; do say "$line"; done
  say "-anykey to continue-"
  stop
  heard "the page of how the result was found that begins \"$1\""
  press Return
}
# The menu after a result: its lines, then the end of the block.
menu_after_result() {  # CHOICES...
  say "Select:"
  local choice
  for choice in "$@"; do say "$choice"; done
  stop
  heard "the menu after the result"
}

# A page after a chi-square result: its lines, the foot prompt, then a key that goes on.
further_page() {  # LINES...
  local line
  for line in "$@"; do say "$line"; done
  say "-anykey to continue-"
  stop
  heard "the page beginning '$1'"
  press Return
}

bayes() {
  press exclam
  say "Enter name of condition"
  say "then press return."
  heard "the condition prompt"
  answer "anxiety" "anxiety"
  say "Enter initial probability"
  say "as decimal fraction"
  say "and press return."
  heard "the initial probability prompt"
  answer ".3" " .3"
  say "Enter diagnostic sign"
  say "(test, symptom, etc.)"
  say "and press return."
  heard "the sign prompt"
  answer "MMPI score" "MMPI score"
  say "Enter sign probability if"
  say "anxiety is the"
  say "condition and"
  say "press return."
  heard "the prompt for the sign with the condition"
  answer ".7" " .7"
  say "Now enter probability if"
  say "anxiety is not"
  say "the condition and"
  say "press return."
  heard "the prompt for the sign without the condition"
  answer ".5" " .5"
  say "Considering prior and"
  say "MMPI score"
  say "The probability for"
  say "anxiety is .38"
  stop
  any_key_after_result
  menu_after_result "1: more diagnostic signs" "2: new analysis" "3: return to menu" "4: how it was found"
  spoke "anxiety is point.38  "
  # How it was found, and back to the same menu.
  press 4
  found_page "A sign's likelihood ratio" "is its probability with" "the condition over that" \
    "without. It multiplies" "the odds."
  found_page "Sign 1: MMPI score" "likelihood ratio 1.40" "odds .43 become .60" "probability .30" "becomes .38"
  found_page "Without MMPI score:" "likelihood ratio .60" "probability .30" "would become .20"
  found_page "Of 100 people like this" "patient, 30 have anxiety" "and 70 do not. 21 of the" \
    "30 show MMPI score, and" "35 of the other 70 show"
  found_page "it, so 21 of the 56 who" "show them have anxiety." "The probability for" "anxiety is .38"
  menu_after_result "1: more diagnostic signs" "2: new analysis" "3: return to menu" "4: how it was found"
  spoke "odds point.43 become point.60  "
  press 3
}

binomial() {
  press at
  say "Enter number of trials"
  say "and press return."
  heard "the trials prompt"
  answer "10" " 10"
  say "Enter number"
  say "of successes"
  say "and press return."
  heard "the successes prompt"
  answer "8" " 8"
  say "BINOMIAL EXPANSION"
  say "Probability of 8"
  say "successes in 10"
  say "trials by chance"
  say "is .05"  # 56/1024 = .0547 to two decimals
  stop
  any_key_after_result
  menu_after_result "1: more binomial" "2: return to menu" "3: how it was found"
  spoke "is point zero5  "
  # How it was found, and back to the same menu.
  press 3
  found_page "8 or more successes in 10" "trials by chance: .05" "one-sided p .055"
  found_page "On both sides, the" "outcomes no more likely" "than 8 successes give" "two-sided p .109"
  found_page "The success rate's 95" "percent interval, by" "Clopper-Pearson:" ".444 to .975"
  found_page "56 of the 1,024 equally" "likely outcomes have 8 or" "more successes." "112 of them are no more" \
    "likely than 8 successes."
  menu_after_result "1: more binomial" "2: return to menu" "3: how it was found"
  spoke "two-sided p point.109  "
  press 2
}

# The rows 10 20 and 30 40: the statistic 100 (10 * 40 - 20 * 30)^2 / (30 * 70 * 40 * 60)
# = .7937, whose p-value for one degree of freedom is .3730.
chi_square() {
  press numbersign
  say "Enter the two numbers"
  say "for the top row (with"
  say "space between) and then"
  say "press return."
  stop
  heard "the top row prompt"
  answer "10 20" "10 20"
  say "Enter the two numbers"
  say "for the 2nd row (with"
  say "space between) and"
  say "then press return."
  stop
  heard "the bottom row prompt"
  answer "30 40" "30 40"
  say "Chi Square Analysis"
  say " 10 20"
  say " 30 40"
  say "chi square is 0.79"
  stop
  say "p is .373"
  stop
  any_key_after_result
  local choices=("1: more chi square" "2: return to menu" "3: more on this table" "4: read as a test")
  menu_after_result "${choices[@]}"
  spoke "chi square is 0point79  "
  spoke ".p is point.373  "
  # Key 4: the table read as a test, page by page, then the same menu again.
  press 4
  further_page "Read as a test:" "top row: test positive," "bottom row: negative;" "left column: condition" \
    "present, right: absent."
  further_page "Clopper-Pearson 95%" "Sensitivity .250" ".127 to .412" "Specificity .667" ".533 to .783"
  further_page "Clopper-Pearson 95%" "Positive predictive .333" ".173 to .528" "Negative predictive .571" \
    ".447 to .689"
  further_page "Log 95% intervals" "Positive LR .75" ".393 to 1.430" "Negative LR 1.13" ".873 to 1.449"
  menu_after_result "${choices[@]}"
  # Key 3: its six pages, then the menu again.
  press 3
  further_page "Expected counts:" "12.00 and 18.00" "28.00 and 42.00"
  further_page "Chi square, no correction" "0.79, p .373" "Yates' correction held" "at 0: 0.45, p .504"
  further_page "Fisher exact p .504" "two-sided: tables no" "more likely than this" "Mid-p .386" \
    "twice the smaller tail"
  further_page "Odds ratio ad/bc .67" "Woolf 95% interval" ".273 to 1.631"
  further_page "Relative risk .78" "left column, top row" "against bottom row" "log 95% interval" ".438 to 1.381"
  further_page "Risk difference -.095" "left column, top row" "minus bottom row" "Wald 95% interval" \
    "-.300 to .109"
  menu_after_result "${choices[@]}"
  press 2
}

case $analysis in
  bayes | binomial | chi_square) ;;
  *) give_up "no analysis named $analysis" ;;
esac

write_settings 2 2 1 0  # medium print, voice, colour
# shellcheck disable=SC2119  # the Speech Dispatcher listener's defaults
start_listening
start_at_menu "$quilmor"
"$analysis"
say_main_menu
heard "the main menu after the analysis"
space_to_end
[ -z "${QUIL_EXPECTED_TEXT:-}" ] || quilmor_session_checks 2 2 1 0

finish "QUILMOR $analysis end-to-end"
