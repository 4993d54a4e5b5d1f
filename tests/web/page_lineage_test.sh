#!/usr/bin/env bash
# The page's lineage across reloads, in Debian's chromium. Usage: page_lineage_test.sh BUILD_DIR WEB_BUILD_DIR
exec bash "$(dirname "$0")/in_chromium.sh" page_lineage_test.mjs "$@"
