#!/usr/bin/env bash
# The simulation compiled to WebAssembly, run under Node.js, against the
# native build: the same seeded runs must give the same statistics CSV, the
# same saved pool file and the same pictures, byte for byte.
# Usage: wasm_runs_test.sh BUILD_DIR WEB_BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
WEB_BUILD=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
NATIVE="$BUILD/tidemarl-sim"
WASM="$WEB_BUILD/tidemarl-sim.js"
WORK=$(mktemp -d /tmp/tidemarl_wasm_XXXXXX)
trap 'rm -rf "$WORK"' EXIT
[ -x "$NATIVE" ] && [ -f "$WASM" ] || { echo "FAIL: needs $NATIVE and $WASM (make build web)" >&2; exit 1; }

failures=0
compare() {  # name, then the tool's arguments
    local name=$1; shift
    mkdir -p "$WORK/native" "$WORK/wasm"
    (cd "$WORK/native" && "$NATIVE" "$@" --quiet --csv "$name.csv" --save "$name.tdm") || { echo "FAIL: $name: the native run failed"; failures=$((failures + 1)); return; }
    (cd "$WORK/wasm" && node "$WASM" "$@" --quiet --csv "$name.csv" --save "$name.tdm") || { echo "FAIL: $name: the WebAssembly run failed"; failures=$((failures + 1)); return; }
    local rows
    rows=$(wc -l < "$WORK/native/$name.csv")
    [ "$rows" -gt 10 ] || { echo "FAIL: $name: only $rows CSV lines"; failures=$((failures + 1)); }
    for f in "$name.csv" "$name.tdm"; do
        if ! cmp -s "$WORK/native/$f" "$WORK/wasm/$f"; then
            echo "FAIL: $name: $f differs: $(cmp "$WORK/native/$f" "$WORK/wasm/$f" 2>&1 | head -1)"
            failures=$((failures + 1))
        fi
    done
    if [ -f "$WORK/native/$name.png" ]; then
        if [ "$(python3 "$HERE/png_pixels.py" "$WORK/native/$name.png")" != "$(python3 "$HERE/png_pixels.py" "$WORK/wasm/$name.png")" ]; then
            echo "FAIL: $name: the pictures' pixels differ"
            failures=$((failures + 1))
        fi
    fi
    echo "ok: $name ($rows CSV lines)"
}

compare seed-1 --seed 1 --ticks 20000
compare seed-500-short --seed 500 --criterion short --ticks 8000
compare designer --seed 4 --start designer --ticks 5000
compare humanoid --seed 6 --start humanoid --criterion opposite-color --ticks 5000
compare stress --seed 9 --stress 999 --ticks 1000
# Frames drawn along the way draw from the random stream, so drawing is part of the course.
compare frames --seed 11 --ticks 3000 --snapshot-every 300 --snapshot-dir frames --snapshot frames.png --size 320x240
compare whole-pond --seed 12 --ticks 1500 --snapshot whole-pond.png --global-view --size 400x300

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
