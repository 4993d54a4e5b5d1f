#!/usr/bin/env bash
# Runs one of the page's browser tests in Debian's chromium.
# Usage: in_chromium.sh TEST.mjs BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
SCRIPT=$1
BUILD=$(cd "$2" && pwd)
WEB_BUILD=$(cd "$3" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
[ -f "$WEB_BUILD/page/tidemarl.wasm" ] || { echo "FAIL: no page in $WEB_BUILD/page (make web)" >&2; exit 1; }
[ -d "$HERE/node_modules/playwright-core" ] || { echo "FAIL: playwright-core is missing (scripts/setup_web.sh)" >&2; exit 1; }
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || { echo "FAIL: no chromium on PATH (scripts/setup_web.sh)" >&2; exit 1; }
cd "$HERE"
# The native tool, to read what the page writes.
export TIDEMARL_SIM="$BUILD/tidemarl-sim"
exec node "$SCRIPT" "$WEB_BUILD/page" "$BUILD/web-artifacts/${SCRIPT%.mjs}"
