#!/usr/bin/env bash
# Reloading the web page keeps the pond. Usage: reload_test.sh BUILD_DIR WEB_BUILD_DIR
exec bash "$(dirname "$0")/in_chromium.sh" reload_test.mjs "$@"
