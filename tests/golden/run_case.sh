#!/usr/bin/env bash
# One golden run: a seeded pond run by tidemarl-sim, whose statistics CSV and
# final pool file must hash to the values recorded in golden_runs.txt.
# Cases that draw frames pin the pixels of their last frame too.
# Usage: run_case.sh BUILD_DIR CASE       check one case
#        run_case.sh BUILD_DIR --print    print every case's hashes, for a
#                                         change of results that an issue asks for
set -u
BUILD=$(cd "$1" && pwd)
SIM="$BUILD/tidemarl-sim"
HERE=$(cd "$(dirname "$0")" && pwd)
TABLE="$HERE/golden_runs.txt"
WORK=$(mktemp -d /tmp/tidemarl_golden_XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Runs one case in its own folder; prints "CSV_HASH POOL_HASH PICTURE_HASH".
# Cases that draw frames also pin the pixels of the last one.
hashes_of() {
    local name=$1 args=$2 picture=() picture_hash=-
    mkdir -p "$WORK/$name" && cd "$WORK/$name" || return 1
    case "$args" in *--snapshot-every*) picture=(--snapshot final.png) ;; esac
    # shellcheck disable=SC2086
    "$SIM" --quiet $args --csv run.csv --save final.tdm "${picture[@]}" ||
        { echo "tidemarl-sim failed for $name" >&2; return 1; }
    [ ${#picture[@]} -gt 0 ] && picture_hash=$(python3 "$HERE/png_pixels_sha.py" final.png)
    echo "$(sha256sum <run.csv | cut -c1-64) $(sha256sum <final.tdm | cut -c1-64) $picture_hash"
}

if [ "$2" = "--print" ]; then
    grep -v '^#' "$TABLE" | while IFS='|' read -r name args _; do
        name=$(echo "$name" | xargs)
        set -- $(hashes_of "$name" "$args")
        printf '%-22s|%-58s| %s | %s | %s\n' "$name" "$args" "$1" "$2" "$3"
    done
    exit 0
fi

line=$(grep -v '^#' "$TABLE" | awk -F'|' -v c="$2" '{ n = $1; gsub(/ /, "", n) } n == c')
[ -n "$line" ] || { echo "FAIL: no golden case '$2'" >&2; exit 1; }
IFS='|' read -r name args want_csv want_pool want_picture <<<"$line"
want_csv=$(echo "$want_csv" | xargs)
want_pool=$(echo "$want_pool" | xargs)
want_picture=$(echo "$want_picture" | xargs)
got=$(hashes_of "$2" "$args") || exit 1
read -r got_csv got_pool got_picture <<<"$got"
case=$2
status=0
# check WHAT WANT GOT: one hash against its recorded value.
check() {
    [ "$2" = "$3" ] && return
    echo "FAIL: $case: $1 changed (tidemarl-sim$args)" >&2
    echo "  want $2" >&2
    echo "  got  $3" >&2
    status=1
}
check "the statistics CSV" "$want_csv" "$got_csv"
check "the final pool file" "$want_pool" "$got_pool"
check "the pixels of the last frame" "$want_picture" "$got_picture"
[ $status -eq 0 ] && echo "ok: $2"
exit $status
