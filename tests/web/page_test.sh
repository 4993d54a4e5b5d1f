#!/usr/bin/env bash
# The web page in Debian's chromium. Usage: page_test.sh BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WEB_BUILD=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
[ -f "$WEB_BUILD/page/tidemarl.wasm" ] || { echo "FAIL: no page in $WEB_BUILD/page (make web)" >&2; exit 1; }
[ -d "$HERE/node_modules/playwright-core" ] || { echo "FAIL: playwright-core is missing (scripts/setup_web.sh)" >&2; exit 1; }
command -v chromium >/dev/null || [ -n "${CHROMIUM:-}" ] || { echo "FAIL: no chromium on PATH (scripts/setup_web.sh)" >&2; exit 1; }
cd "$HERE"
exec node page_test.mjs "$WEB_BUILD/page" "$BUILD/web-artifacts"
