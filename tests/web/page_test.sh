#!/usr/bin/env bash
# The web page in Debian's chromium. Usage: page_test.sh BUILD_DIR WEB_BUILD_DIR
exec bash "$(dirname "$0")/in_chromium.sh" page_test.mjs "$@"
