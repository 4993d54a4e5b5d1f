#!/usr/bin/env bash
# The web page on a phone-sized touch screen. Usage: phone_test.sh BUILD_DIR WEB_BUILD_DIR
exec bash "$(dirname "$0")/in_chromium.sh" phone_test.mjs "$@"
