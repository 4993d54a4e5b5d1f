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
# A pond saved and loaded by the WebAssembly tool, whose companion is a plain
# file, goes on as the native pond run at once does.
(cd "$WORK/wasm" && "$WEB_BUILD/tidemarl-sim" --seed 5 --ticks 7000 --quiet --save half.tdm &&
    "$WEB_BUILD/tidemarl-sim" --seed 0 --load half.tdm --ticks 13000 --quiet --save joined.tdm) &&
    (cd "$WORK/native" && "$BUILD/tidemarl-sim" --seed 5 --ticks 20000 --quiet --save whole.tdm) &&
    cmp "$WORK/native/whole.tdm" "$WORK/wasm/joined.tdm" || { echo "FAIL: the WebAssembly continuation"; status=1; }
# Pictures: the same pixels as the native tool's, compressed.
picture=(--seed 2 --ticks 50 --global-view --size 800x600 --quiet --snapshot pond.png)
(cd "$WORK/native" && "$BUILD/tidemarl-sim" "${picture[@]}") && (cd "$WORK/wasm" && "$WEB_BUILD/tidemarl-sim" "${picture[@]}") ||
    { echo "FAIL: a snapshot"; status=1; }
python3 - "$WORK/native/pond.png" "$WORK/wasm/pond.png" <<'PY' || { echo "FAIL: the WebAssembly picture"; status=1; }
import struct, sys, zlib
def pixels(name):
    data, at, idat, size = open(name, "rb").read(), 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert zlib.crc32(kind + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0], kind
        if kind == b"IHDR": size = struct.unpack(">II", body[:8])
        if kind == b"IDAT": idat += body
        at += 12 + length
    raw, width, rows, prior = zlib.decompress(idat), size[0], [], bytearray(size[0] * 3)
    for y in range(size[1]):
        line = raw[y * (width * 3 + 1):(y + 1) * (width * 3 + 1)]
        kind, row = line[0], bytearray(line[1:])
        for x in range(len(row) if kind else 0):  # the filters libpng may choose
            left = row[x - 3] if x >= 3 else 0
            up, corner = prior[x], prior[x - 3] if x >= 3 else 0
            p = left + up - corner
            paeth = min((abs(p - left), 0, left), (abs(p - up), 1, up), (abs(p - corner), 2, corner))[2]
            row[x] = (row[x] + (0, left, up, (left + up) // 2, paeth)[kind]) & 255
        rows.append(bytes(row)); prior = row
    return b"".join(rows), len(data)
native, native_size = pixels(sys.argv[1])
wasm, wasm_size = pixels(sys.argv[2])
assert native == wasm, "the pixels differ"
# About as small as libpng makes it, far below the raw pixels.
assert wasm_size < 2 * native_size and wasm_size < len(native) / 50, f"{wasm_size} bytes against the native {native_size}"
print(f"pictures: {wasm_size} bytes against the native {native_size} (raw {len(native)})")
PY
[ $status -eq 0 ] && echo "ok: ${args[*]}: the same CSV ($(wc -l <"$WORK/native/run.csv") lines) and pool file"
exit $status
