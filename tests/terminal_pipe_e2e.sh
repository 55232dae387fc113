#!/usr/bin/env bash
# The terminal edition scripted through pipes, with no X server: each analysis's session, with
# Return as CR, LF or CR LF and typed text outside ASCII, through the pages of how a result
# was found and back, written exactly as the test backend's pages for the same keys, and
# ended with exit code 0 where standard input ends; QUILSET's answers and the hand-over;
# standard input closed at once; streams of random bytes and escape sequences; standard
# output a pipe closed under the program, which then ends at once, QUILMOR.DAT always whole.
# The parts are tests of their own, so that none holds the test command long; the sessions
# of a part run at once, each in files of its own.
# Usage: terminal_pipe_e2e.sh QUILSET QUILMOR EXPECTED_TEXT sessions|quilset|pages|input|output
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
expected_text=$(realpath "$3")
part=$4
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
unset DISPLAY

# Runs QUILMOR (or the program given) with KEYS on standard input, its pages in the file
# written.NAME and its exit code in status.NAME.
run_scripted() {  # NAME KEYS [PROGRAM]
  local code=0
  printf '%s' "$2" | timeout 90 "${3:-$quilmor}" --text >"written.$1" 2>>err || code=$?  # a hang's watchdog
  echo "$code" >"status.$1"
}
# The pages written.NAME are exactly those of expected.NAME, and the program ended with exit
# code 0.
written_as_expected() {  # NAME WHAT
  local code
  code=$(cat "status.$1")
  [ "$code" -eq 0 ] || fail "$2: exit code $code"
  cmp -s "expected.$1" "written.$1" || {
    diff "expected.$1" "written.$1" | head -n 20 || true
    fail "$2: the pages written are not the expected ones"
  }
}
# QUILMOR with the folder's settings and VOICE, once for each KEYS, all at once; the pages of
# each against the test backend's for the same keys (with `expected_option` given to it).
sessions_at_once() {  # VOICE WHAT KEYS...
  local voice=$1 what=$2 i runs=()
  shift 2
  for ((i = 1; i <= $#; ++i)); do
    "$expected_text" ${expected_option:+"$expected_option"} quilmor 2 2 "$voice" 0 "${!i}" >"expected.$what$i"
    run_scripted "$what$i" "${!i}" &
    runs+=($!)
  done
  wait "${runs[@]}"
  for ((i = 1; i <= $#; ++i)); do
    written_as_expected "$what$i" "$what, voice $voice, keys $(printf '%s' "${!i}" | cat -A)"
  done
}

# --- whole sessions ----------------------------------------------------------------------------
part_sessions() {
sessions=(
  $'!anxiety\r.3\rMMPI score\r.7\r.5\r\r3 '
  $'@10\r8\r\r2 '
  $'#10 20\r30 40\r\r2 '
  $'!anxiety\r.3\rMMPI score\r.7\r.5\r\r4\r\r\r\r\r3 '  # through how the result was found, and back
  $'@10\r8\r\r3\r\r\r\r2 '
  $'#10 20\n30 40\n\n2 '
  $'#10 20\r\n30 40\r\n\r\n2 '
  $'!café\r.3\rfièvre ½\r.7\r.5\r\r1'  # ends at standard input's end, at the sign prompt
  $'#12\x7f0 2\b20\r30 40\r'          # Backspace as DEL and as BS
  $'\e[A\e[1;5D\eOP\e[15~#1 2\r3 4\r\e\r2 '
  $'#12 0\r5 9\r\r3xxxxxx4xxxx2 '     # the pages after a chi-square result, a count of 0
  $'1\e'                              # Escape last: taken before the end of the input
)
# Screen only, every session; with voice (a FIFO VX, the utterances go to it), the analyses'.
write_settings 2 2 0 0
sessions_at_once 0 screen "${sessions[@]}"
write_settings 2 2 1 0
start_listening
sessions_at_once 1 voice "${sessions[@]:0:5}"
"$expected_text" quilmor 2 2 1 0 "${sessions[0]}" | grep -qxF "anxiety is .38" ||
  fail "the Bayesian session's result line is not among the expected pages"
"$expected_text" quilmor 2 2 1 0 "${sessions[3]}" | grep -qxF "odds .43 become .60" ||
  fail "the Bayesian session's page of how the result was found is not among the expected pages"
"$expected_text" quilmor 2 2 1 0 "${sessions[4]}" | grep -qxF "two-sided p .109" ||
  fail "the binomial session's page of how the result was found is not among the expected pages"
"$expected_text" quilmor 2 2 0 0 "${sessions[10]}" | grep -qxF "no finite odds ratio:" ||
  fail "the chi-square session's odds ratio line is not among the expected pages"
}

# QUILSET's answers, then QUILMOR with --text through the same pipes.
part_quilset() {
rm -f QUILMOR.DAT
keys=$'\r232#10 20\r30 40\r\r2 '
"$expected_text" quilset "$keys" >expected.quilset
run_scripted quilset "$keys" "$quilset"
written_as_expected quilset "QUILSET, then QUILMOR"
cmp -s QUILMOR.DAT <(printf ' 3             6 \r\n 0             0 \r\n') || fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
grep -qxF "CLINICAL INFERENCE" written.quilset || fail "QUILMOR's menu was not written after the hand-over"
}

# --- pages written as the program's texts stand ---------------------------------------------------
# Written by hand from the dialogue's texts, apart from any code of the program: each prompt's
# "?" with its answer on a line of its own, the echo below it.
part_pages() {
write_settings 2 2 0 0
run_scripted binomial $'@10\r8\r'
cp "$e2e_dir/terminal/binomial_pages.txt" expected.binomial
written_as_expected binomial "the binomial pages as their texts stand"

# --- a page drawn again with the same dots is written again --------------------------------------
# At large print a fourth sign is refused: key 1 draws the menu after the result anew, each time.
write_settings 3 6 0 0
keys=$'!anxiety\r.3\rs1\r.7\r.5\r\r1s2\r.9\r.2\r\r1s3\r.8\r.4\r\r113 '
"$expected_text" quilmor 3 6 0 0 "$keys" >expected.again
run_scripted again "$keys"
written_as_expected again "the Bayesian menu drawn again at the sign limit"
menus=$(grep -cxF "1: more diagnostic signs" written.again || true)
[ "$menus" -eq 5 ] || fail "the menu after a Bayesian result was written $menus times, not 5 (3 results, 2 drawn again)"

# --- no QUILMOR.DAT: every setting 0, no dots drawn, every line written -------------------------
rm -f QUILMOR.DAT
run_scripted unset ''
notice="No QUILMOR.DAT here, so every setting is 0 (no print, no voice): quilset --text chooses the settings."
printf '%s\n\n%s\n' "$notice" "CLINICAL INFERENCE
Select:
1 Bayesian Inference
2 Binomial Expansion
3 Chi Square
-space bar to exit-
" >expected.unset
written_as_expected unset "the menu with no QUILMOR.DAT"
run_scripted unset_keys $'1xx'
[ "$(grep -cxF "$notice" written.unset_keys || true)" -eq 1 ] || fail "with no QUILMOR.DAT the notice was not written once"
grep -qxF "of your clients have an" written.unset_keys || fail "with no QUILMOR.DAT the explanation's lines were not written"
run_scripted unset_quilset $'x222' "$quilset"
! grep -qF "QUILMOR.DAT here" written.unset_quilset || fail "QUILSET wrote the notice of a missing QUILMOR.DAT"
}

# --- standard input closed, or empty ----------------------------------------------------------------
part_input() {
write_settings 2 2 0 0
for how in closed empty; do
  "$expected_text" quilmor 2 2 0 0 "" >"expected.$how"
  code=0
  if [ $how = closed ]; then
    timeout 10 "$quilmor" --text <&- >"written.$how" 2>>err || code=$?
  else
    timeout 10 "$quilmor" --text </dev/null >"written.$how" 2>>err || code=$?
  fi
  echo "$code" >"status.$how"
  written_as_expected "$how" "standard input $how"
done

# --- random bytes and escape sequences ---------------------------------------------------------------
# NUL bytes aside (a command line cannot hold them), each stream is also the test backend's.
pieces=($'\e[A' $'\e[1;5D' $'\e[15~' $'\eOP' $'\e[' $'\e[[A' $'\e' $'\e[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9q' $'\r' $'\x7f' '!' '@' '#')
streams=()
for run in 1 2 3 4; do
  keys=
  for ((i = 0; i < 60; ++i)); do
    keys+=$(head -c 30 /dev/urandom | tr -d '\000')${pieces[RANDOM % ${#pieces[@]}]}
  done
  [ $run -le 2 ] || keys=$(printf '%s' "$keys" | tr -d '\003 ')  # no Ctrl+C, no space: to the end
  printf '%s' "$keys" >"random$run.keys"
  streams+=("$keys")
done
# The answers overwrite the page's lines in ways no page of the program does: these runs
# ask only that the terminal write what its page record writes for the same keys here.
expected_option=--page-record sessions_at_once 0 random "${streams[@]}"
for run in 1 2 3 4; do
  iconv -f UTF-8 -t UTF-8 "written.random$run" >/dev/null 2>&1 || fail "random keys, run $run: the text written is not UTF-8"
  if LC_ALL=C grep -q '[^[:print:]]' <(LC_ALL=C tr -d '\n\200-\377' <"written.random$run"); then
    fail "random keys, run $run: a control byte was written"
  fi
done
}

# --- standard output closed under the program ----------------------------------------------------
part_output() {
write_settings 2 2 0 0
# Waiting for a key on a pipe held open (nothing typed), QUILMOR ends at once when the reader
# of its pages goes, with the shell's code for a closed pipe.
mkfifo keys.fifo
sleep 30 >keys.fifo &
holder=$!
{ timeout 10 "$quilmor" --text <keys.fifo 2>>err && echo 0 >code || echo $? >code; } | head -c 1 >/dev/null
status=$(cat code)
[ "$status" -eq 141 ] || fail "QUILMOR with its output closed ended with exit code $status, not at once with 141"
kill "$holder" 2>/dev/null || true
# QUILSET with its output closed after N bytes: QUILMOR.DAT is either the old one or the
# whole new one, never a part, and no temporary file is left.
old=$' 1             2 \r\n 0             1 \r\n'
new=$' 3             6 \r\n 1             0 \r\n'
for bytes in 1 40 90 150 200 260 400 100000; do
  printf '%s' "$old" >QUILMOR.DAT
  { printf '\r132 ' | timeout 10 "$quilset" --text 2>>err && echo 0 >code || echo $? >code; } | head -c "$bytes" >/dev/null
  status=$(cat code)
  [ "$status" -eq 0 ] || [ "$status" -eq 141 ] || fail "QUILSET, output closed after $bytes bytes: exit code $status"
  cmp -s QUILMOR.DAT <(printf '%s' "$old") || cmp -s QUILMOR.DAT <(printf '%s' "$new") ||
    fail "QUILSET, output closed after $bytes bytes: QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
  ! compgen -G 'QUILMOR.$$$*' >/dev/null || fail "QUILSET, output closed after $bytes bytes: a temporary file was left"
done
}

"part_$part"
finish "terminal edition through pipes: $part"
