#!/usr/bin/env bash
# The Debian package as a person meets it: built from a copy of the source tree in a
# temporary folder, checked by lintian (no error or warning) and appstreamcli, installed
# with dpkg (apt-get adds what it depends on), its programs' options and files checked, and
# the installed QUILSET --home run to its hand-over under a virtual X server. The package is
# removed at the end, also after a failure. Needs root or sudo, as installing does.
# Usage: package_test.sh
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")
tests_dir=$source_dir/tests
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

# shellcheck source=tests/e2e_lib.sh
source "$tests_dir/e2e_lib.sh"  # the temporary folder $work, fail and finish
installed=
remove_package() {
  if [ -n "$installed" ]; then "${sudo[@]}" dpkg -r quilmor >/dev/null || echo "FAIL: dpkg -r quilmor"; fi
  e2e_cleanup
}
trap remove_package EXIT

step() { echo "-- $*"; }

step "building the package"
mkdir "$work/quilmor"
tar -C "$source_dir" --exclude=./.git --exclude='./build' --exclude='./build-*' --exclude=./run \
  --exclude='./obj-*' --exclude=./debian/quilmor --exclude=./debian/.debhelper -cf - . |
  tar -C "$work/quilmor" -xf -
if ! (cd "$work/quilmor" && DEB_BUILD_OPTIONS="parallel=6 noautodbgsym" dpkg-buildpackage -b -us -uc) \
  >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
deb=$(echo "$work"/quilmor_*_*.deb)
[ -f "$deb" ] || { echo "FAIL: no package was built"; exit 1; }

step "lintian"
# (lintian's note on running as root goes to standard error and is no finding)
lintian --fail-on error,warning "$work"/quilmor_*.changes >"$work/lintian.log" 2>"$work/lintian.err" ||
  fail "lintian: $(cat "$work/lintian.log" "$work/lintian.err")"
! grep -E '^[EW]: ' "$work/lintian.log" || fail "lintian reports errors or warnings"

step "appstreamcli validate"
dpkg-deb -x "$deb" "$work/contents"
appstreamcli validate --no-net "$work"/contents/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"

step "installing"
installed=1
"${sudo[@]}" dpkg -i "$deb" >/dev/null 2>&1 || true  # missing dependencies are added next
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -f -y -qq >/dev/null
[ "$(dpkg-query -W -f='${Status}' quilmor)" = "install ok installed" ] || { echo "FAIL: quilmor is not installed"; exit 1; }

step "options and files"
for program in quilmor quilset; do
  path=/usr/bin/$program
  [ "$(command -v "$program")" = "$path" ] || fail "$program is not $path on the PATH"
  status=0
  "$path" --help >"$work/out" 2>"$work/err" || status=$?
  { [ "$status" -eq 0 ] && [ -s "$work/out" ] && [ ! -s "$work/err" ]; } ||
    fail "$program --help: exit code $status, $(wc -c <"$work/out") bytes out, $(wc -c <"$work/err") bytes err"
  grep -q "^Usage: $program " "$work/out" || fail "$program --help does not begin with its usage"
  status=0
  "$path" --version >"$work/out" 2>"$work/err" || status=$?
  { [ "$status" -eq 0 ] && [ ! -s "$work/err" ] && grep -qx "$program (QUILMOR) [0-9.]*" "$work/out"; } ||
    fail "$program --version: exit code $status, said $(cat "$work/out" "$work/err")"
  grep -q "$(dpkg-query -W -f='${Version}' quilmor)\$" "$work/out" || fail "$program --version is not the package's"
  for bad in --bogus -h "--home --help"; do
    status=0
    # shellcheck disable=SC2086  # "--home --help" is two arguments
    "$path" $bad >"$work/out" 2>"$work/err" || status=$?
    { [ "$status" -eq 2 ] && [ ! -s "$work/out" ] && [ "$(wc -l <"$work/err")" -eq 1 ]; } ||
      fail "$program $bad: exit code $status, stderr $(cat -A "$work/err")"
  done
  { man --warnings -l "/usr/share/man/man1/$program.1.gz" >/dev/null 2>"$work/err" && [ ! -s "$work/err" ]; } ||
    fail "the manual page $program(1): $(cat "$work/err")"
done
grep -qx 'Exec=quilmor --home' /usr/share/applications/*Quilmor.desktop || fail "QUILMOR's menu entry does not use --home"
grep -qx 'Exec=quilset --home' /usr/share/applications/*Quilset.desktop || fail "QUILSET's menu entry does not use --home"
for size in 16 32 48 256; do
  icon=/usr/share/icons/hicolor/${size}x$size/apps/quilmor.png
  [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x$size" ] || fail "no ${size}x$size icon at $icon"
done

step "QUILSET --home in a window"
xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
  bash "$tests_dir/package_window_e2e.sh" /usr/bin/quilset /usr/bin/quilmor /usr/share/quilmor/QUIL.DIC ||
  fail "the installed programs in a window"

finish "package test"
