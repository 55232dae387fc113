#!/usr/bin/env bash
# The listener's keys in the real QUILMOR with the built-in speech driver (espeak-ng played
# through SDL's disk audio device, whose file the device makes anew at each open and holds
# open until the device closes): the menu is spoken beside the program and the device is let
# go when speech has ended; Ctrl+Up and Ctrl+Down change the length of the menu's speech
# when Ctrl+Left says it again, and keep the rate in the preferences file; Ctrl alone cuts
# the speech; with voice off or a FIFO VX no audio device is ever opened, and Ctrl+Left sends
# the menu to the FIFO again byte for byte.
# Usage: listener_e2e.sh QUILMOR AUDIO_SPAN
set -euo pipefail
quilmor=$(realpath "$1")
span_of=$(realpath "$2")
# shellcheck source=tests/e2e_lib.sh
source "$(dirname "$0")/e2e_lib.sh"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw XDG_CONFIG_HOME=$work/config
rate_file=$work/config/quilmor/speech.conf
sample_rate=22050  # espeak-ng's

device_open() { [ -n "$(find "/proc/$pid/fd" -lname "$work/audio.raw" 2>/dev/null)" ]; }
audio_threads() { cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -c '^SDLAudio' || true; }
# Waits for the device to open (its file appears) and then to close again.
speech_heard() {  # WHAT
  wait_until test -e audio.raw || give_up "no audio device was opened for $1"
  wait_until eval '! device_open' || give_up "the audio device stayed open after $1"
}
# Sets `first`, `last` and `loud` (seconds) from the audio file.
read_span() { read -r first last loud < <("$span_of" audio.raw "$sample_rate"); }
# The space bar on the menu ends the program with exit code 0 (no FIFO to compare).
space_ends() {
  press space
  wait_for_end
  [ "$status" -eq 0 ] || fail "the space bar on the menu ended the program with exit code $status"
}
# The device has taken a second of sound (16-bit mono samples).
played_a_second() { [ "$(stat -c %s audio.raw)" -ge $((2 * sample_rate)) ]; }
longer() { awk -v a="$1" -v b="$2" -v f="$3" 'BEGIN { exit !(a > b * f) }'; }

# --- the rate keys, on a fast disk device --------------------------------------------------
write_settings 2 2 1 0  # medium print, voice, colour
export SDL_DISKAUDIODELAY=2
start_program "$quilmor"
find_window QUILMOR
speech_heard "the menu"
read_span
menu=$(awk -v a="$first" -v b="$last" 'BEGIN { print b - a }')
echo "the menu at 175 words a minute: $menu s of speech"
longer "$menu" 2 1 || fail "the menu's speech is only $menu s long"
[ "$(audio_threads)" -eq 0 ] || fail "an audio thread runs while the program waits at the menu"

say_again_at() {  # KEY TIMES: presses the rate key, then says the menu again; sets `length`
  local i
  for ((i = 0; i < $2; ++i)); do press "ctrl+$1"; done
  speech_heard "ctrl+$1"
  rm -f audio.raw
  press ctrl+Left
  speech_heard "the menu said again"
  read_span
  length=$(awk -v a="$first" -v b="$last" 'BEGIN { print b - a }')
}
say_again_at Up 3  # 175, 193, 212, 233
echo "the menu at 233 words a minute: $length s"
longer "$menu" "$length" 1.15 || fail "Ctrl+Up did not make the menu shorter: $length s against $menu s"
grep -qx 'rate = 233' "$rate_file" || fail "the rate kept is not 233: $(cat "$rate_file" 2>&1)"
say_again_at Down 6  # 212, 193, 175, 159, 145, 131
echo "the menu at 131 words a minute: $length s"
longer "$length" "$menu" 1.2 || fail "Ctrl+Down did not make the menu longer: $length s against $menu s"
grep -qx 'rate = 131' "$rate_file" || fail "the rate kept is not 131: $(cat "$rate_file" 2>&1)"
space_ends

# --- a key cuts the speech, on a device that plays in real time -----------------------------
unset SDL_DISKAUDIODELAY
printf 'rate = 175\n' >"$rate_file"
rm -f audio.raw
start_program "$quilmor"
find_window QUILMOR
wait_until test -e audio.raw || give_up "no audio device was opened for the menu"
# The device plays in real time: once it has played a second of the menu, the key cuts it.
wait_until played_a_second ||
  give_up "the device never played a second of the menu"
press Control_L
# What had played when the key went: the sound must end soon after that, however long it took
# this test to see the first second.
at_key=$(awk -v bytes="$(stat -c %s audio.raw)" -v rate="$sample_rate" 'BEGIN { print bytes / 2 / rate }')
speech_heard "Ctrl alone"
read_span
echo "the menu cut after $at_key s of it: the sound ends at $last s"
longer "$(awk -v at="$at_key" 'BEGIN { print at + 1.5 }')" "$last" 1 ||
  fail "the sound went on until $last s after Ctrl alone at $at_key s (the menu is $menu s)"
longer "$loud" 0.1 1 || fail "the menu was not heard before the key"
space_ends

# --- no audio device with voice off ---------------------------------------------------------
rm -f audio.raw
write_settings 2 2 0 0
start_program "$quilmor"
find_window QUILMOR
press ctrl+Left ctrl+Up Control_L
# The keys are taken in order: once the space bar has ended the program, the others were
# acted on before it, and nothing more can open a device.
space_ends
[ ! -e audio.raw ] || fail "an audio device was opened with voice off"
grep -qx 'rate = 193' "$rate_file" || fail "with voice off the rate kept is not 193: $(cat "$rate_file" 2>&1)"

# --- no audio device with a FIFO VX; Ctrl+Left sends the menu to it again --------------------
write_settings 2 2 1 0
start_listening
start_at_menu "$quilmor"
press ctrl+Left
glue=  # the page is sent again as it was first sent
say_main_menu
heard "the menu said again"
press ctrl+Up
printf 'faster \r\n' >>expected
heard "faster"
space_to_end
[ ! -e audio.raw ] || fail "an audio device was opened with a FIFO VX"
grep -qx 'rate = 212' "$rate_file" || fail "the rate kept is not 212: $(cat "$rate_file" 2>&1)"

finish "listener end-to-end"
