#!/usr/bin/env bash
# Installs what building and testing the web page needs: Debian's emscripten
# (offline: its prebuilt library cache is complete), Debian's chromium for the
# browser tests, and playwright-core from npm to drive it (no browser download).
# Usage: setup_web.sh [--no-browser]
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten nodejs npm)
if [ "${1:-}" != "--no-browser" ]; then packages+=(chromium); fi
missing=()
for p in "${packages[@]}"; do
  # A Node.js from elsewhere is fine: emcc only needs one on PATH.
  if [ "$p" = nodejs ] || [ "$p" = npm ]; then command -v "${p/nodejs/node}" >/dev/null && continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ "${1:-}" != "--no-browser" ] && [ ! -d tests/web/node_modules/playwright-core ]; then
  # The lock file pins the version; PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD keeps it from fetching a browser.
  (cd tests/web && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
