#!/usr/bin/env bash
# Builds the browser edition if needed and prints its figures (bench/web_bench.mjs), those of its
# service worker (bench/web_cache_bench.mjs), Lighthouse's performance and accessibility scores
# at its mobile and desktop presets (bench/lighthouse/, Lighthouse from npm for the benchmark
# alone), those with
# Orca reading it on a private desktop (bench/orca_bench.mjs), then the desktop program's
# counterparts in the same run (bench/desktop_utterances.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh > /dev/null
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error > /dev/null)
(cd tests/web && node ../../bench/web_bench.mjs ../../build-web/site)
(cd tests/web && node ../../bench/web_cache_bench.mjs ../../build-web/site ../..)
(cd bench/lighthouse && npm ci --no-audit --no-fund --loglevel=error > /dev/null &&
  node lighthouse_bench.mjs ../../build-web/site)
(cd tests/web && timeout 300 bash orca_desktop.sh node ../../bench/orca_bench.mjs ../../build-web/site)
[ -x build/quilmor ] || bash scripts/build.sh > /dev/null
bash bench/desktop_utterances.sh build/quilmor
