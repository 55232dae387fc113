#!/usr/bin/env bash
# The terminal edition scripted through pipes, with no X server: each analysis's session, with
# Return as CR, LF or CR LF and typed text outside ASCII, through the pages of how a result
# was found and back, written exactly as the test backend's pages for the same keys, and
# ended with exit code 0 where standard input ends; QUILSET's answers and the hand-over;
# standard input closed at once; streams of random bytes and escape sequences; standard
# output a pipe closed under the program, which then ends at once, QUILMOR.DAT always whole.
# Usage: terminal_pipe_e2e.sh QUILSET QUILMOR EXPECTED_TEXT
set -euo pipefail
quilset=$(realpath "$1")
quilmor=$(realpath "$2")
expected_text=$(realpath "$3")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"
unset DISPLAY

# Runs QUILMOR (or the program given) with KEYS on standard input, its pages in the file
# written; sets `status`.
run_scripted() {  # KEYS [PROGRAM]
  status=0
  printf '%s' "$1" | timeout 20 "${2:-$quilmor}" --text >written 2>>err || status=$?
}
# The pages written are exactly the expected ones, and the program ended with exit code 0.
written_as_expected() {  # WHAT
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
  cmp -s expected.text written || {
    diff expected.text written | head -n 20 || true
    fail "$1: the pages written are not the expected ones"
  }
}

# --- whole sessions ----------------------------------------------------------------------------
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
for voice in 0 1; do
  write_settings 2 2 "$voice" 0
  count=${#sessions[@]}
  [ "$voice" -eq 0 ] || { start_listening; count=5; }
  for keys in "${sessions[@]:0:count}"; do
    "$expected_text" quilmor 2 2 "$voice" 0 "$keys" >expected.text
    run_scripted "$keys"
    written_as_expected "voice $voice, keys $(printf '%s' "$keys" | cat -A)"
  done
done
"$expected_text" quilmor 2 2 1 0 "${sessions[0]}" | grep -qxF "anxiety is .38" ||
  fail "the Bayesian session's result line is not among the expected pages"
"$expected_text" quilmor 2 2 1 0 "${sessions[3]}" | grep -qxF "odds .43 become .60" ||
  fail "the Bayesian session's page of how the result was found is not among the expected pages"
"$expected_text" quilmor 2 2 1 0 "${sessions[4]}" | grep -qxF "two-sided p .109" ||
  fail "the binomial session's page of how the result was found is not among the expected pages"
"$expected_text" quilmor 2 2 0 0 "${sessions[10]}" | grep -qxF "no finite odds ratio:" ||
  fail "the chi-square session's odds ratio line is not among the expected pages"

# QUILSET's answers, then QUILMOR with --text through the same pipes.
rm -f QUILMOR.DAT
keys=$'\r232#10 20\r30 40\r\r2 '
"$expected_text" quilset "$keys" >expected.text
run_scripted "$keys" "$quilset"
written_as_expected "QUILSET, then QUILMOR"
cmp -s QUILMOR.DAT <(printf ' 3             6 \r\n 0             0 \r\n') || fail "QUILMOR.DAT holds $(cat -A QUILMOR.DAT)"
grep -qxF "CLINICAL INFERENCE" written || fail "QUILMOR's menu was not written after the hand-over"

# --- pages written as the program's texts stand ---------------------------------------------------
# Written by hand from the dialogue's texts, apart from any code of the program: each prompt's
# "?" with its answer on a line of its own, the echo below it.
write_settings 2 2 0 0
run_scripted $'@10\r8\r'
cp "$e2e_dir/terminal/binomial_pages.txt" expected.text
written_as_expected "the binomial pages as their texts stand"

# --- a page drawn again with the same dots is written again --------------------------------------
# At large print a fourth sign is refused: key 1 draws the menu after the result anew, each time.
write_settings 3 6 0 0
keys=$'!anxiety\r.3\rs1\r.7\r.5\r\r1s2\r.9\r.2\r\r1s3\r.8\r.4\r\r113 '
"$expected_text" quilmor 3 6 0 0 "$keys" >expected.text
run_scripted "$keys"
written_as_expected "the Bayesian menu drawn again at the sign limit"
menus=$(grep -cxF "1: more diagnostic signs" written || true)
[ "$menus" -eq 5 ] || fail "the menu after a Bayesian result was written $menus times, not 5 (3 results, 2 drawn again)"

# --- no QUILMOR.DAT: every setting 0, no dots drawn, every line written -------------------------
rm -f QUILMOR.DAT
run_scripted ''
notice="No QUILMOR.DAT here, so every setting is 0 (no print, no voice): quilset --text chooses the settings."
printf '%s\n\n%s\n' "$notice" "CLINICAL INFERENCE
Select:
1 Bayesian Inference
2 Binomial Expansion
3 Chi Square
-space bar to exit-
" >expected.text
written_as_expected "the menu with no QUILMOR.DAT"
run_scripted $'1xx'
[ "$(grep -cxF "$notice" written || true)" -eq 1 ] || fail "with no QUILMOR.DAT the notice was not written once"
grep -qxF "of your clients have an" written || fail "with no QUILMOR.DAT the explanation's lines were not written"
run_scripted $'x222' "$quilset"
! grep -qF "QUILMOR.DAT here" written || fail "QUILSET wrote the notice of a missing QUILMOR.DAT"

# --- standard input closed, or empty ----------------------------------------------------------------
write_settings 2 2 0 0
"$expected_text" quilmor 2 2 0 0 "" >expected.text
for how in closed empty; do
  status=0
  if [ $how = closed ]; then
    timeout 10 "$quilmor" --text <&- >written 2>>err || status=$?
  else
    timeout 10 "$quilmor" --text </dev/null >written 2>>err || status=$?
  fi
  written_as_expected "standard input $how"
done

# --- random bytes and escape sequences ---------------------------------------------------------------
# NUL bytes aside (a command line cannot hold them), each stream is also the test backend's.
pieces=($'\e[A' $'\e[1;5D' $'\e[15~' $'\eOP' $'\e[' $'\e[[A' $'\e' $'\e[1;2;3;4;5;6;7;8;9;0;1;2;3;4;5;6;7;8;9q' $'\r' $'\x7f' '!' '@' '#')
for run in 1 2 3 4; do
  keys=
  for ((i = 0; i < 60; ++i)); do
    keys+=$(head -c 30 /dev/urandom | tr -d '\000')${pieces[RANDOM % ${#pieces[@]}]}
  done
  [ $run -le 2 ] || keys=$(printf '%s' "$keys" | tr -d '\003 ')  # no Ctrl+C, no space: to the end
  printf '%s' "$keys" >random.keys
  # The answers overwrite the page's lines in ways no page of the program does: these runs
  # ask only that the terminal write what its page record writes for the same keys here.
  "$expected_text" --page-record quilmor 2 2 0 0 "$keys" >expected.text
  run_scripted "$keys"
  written_as_expected "random keys, run $run (random.keys)"
  iconv -f UTF-8 -t UTF-8 written >/dev/null 2>&1 || fail "random keys, run $run: the text written is not UTF-8"
  if LC_ALL=C grep -q '[^[:print:]]' <(LC_ALL=C tr -d '\n\200-\377' <written); then
    fail "random keys, run $run: a control byte was written"
  fi
done

# --- standard output closed under the program ----------------------------------------------------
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

finish "terminal edition through pipes"
