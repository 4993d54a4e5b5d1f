#!/usr/bin/env bash
# A seeded pond run natively and compiled to WebAssembly on Node.js: the
# statistics CSV and the final pool file must be the same, byte for byte.
# This pond's microscope once followed a centroid summed in long double,
# whose precision differs between the two (80 and 128 bits).
# Usage: wasm_runs_test.sh BUILD_DIR WEB_BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
WEB_BUILD=$(cd "$2" && pwd)
WORK=$(mktemp -d /tmp/tidemarl_wasm_XXXXXX)
trap 'rm -rf "$WORK"' EXIT
[ -x "$BUILD/tidemarl-sim" ] && [ -x "$WEB_BUILD/tidemarl-sim" ] || { echo "FAIL: needs both builds' tidemarl-sim (make build web)" >&2; exit 1; }
args=(--seed 7 --criterion small --ticks 30000 --quiet)
mkdir "$WORK/native" "$WORK/wasm"
(cd "$WORK/native" && "$BUILD/tidemarl-sim" "${args[@]}" --csv run.csv --save final.tdm) || { echo "FAIL: the native run"; exit 1; }
(cd "$WORK/wasm" && "$WEB_BUILD/tidemarl-sim" "${args[@]}" --csv run.csv --save final.tdm) || { echo "FAIL: the WebAssembly run"; exit 1; }
status=0
for f in run.csv final.tdm; do
    if ! cmp "$WORK/native/$f" "$WORK/wasm/$f"; then echo "FAIL: $f differs"; status=1; fi
done
[ $status -eq 0 ] && echo "ok: ${args[*]}: the same CSV ($(wc -l <"$WORK/native/run.csv") lines) and pool file"
exit $status
