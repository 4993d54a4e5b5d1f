#!/usr/bin/env bash
# One golden run: a seeded pond run by tidemarl-sim, whose statistics CSV and
# final pool file must hash to the values recorded in golden_runs.txt.
# Usage: run_case.sh BUILD_DIR CASE       check one case
#        run_case.sh BUILD_DIR --print    print every case's hashes, for a
#                                         change of results that an issue asks for
set -u
BUILD=$(cd "$1" && pwd)
SIM="$BUILD/tidemarl-sim"
TABLE="$(dirname "$0")/golden_runs.txt"
WORK=$(mktemp -d /tmp/tidemarl_golden_XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# Runs one case in its own folder; prints "CSV_HASH POOL_HASH".
hashes_of() {
    local name=$1 args=$2
    mkdir -p "$WORK/$name" && cd "$WORK/$name" || return 1
    # shellcheck disable=SC2086
    "$SIM" --quiet $args --csv run.csv --save final.tdm || { echo "tidemarl-sim failed for $name" >&2; return 1; }
    echo "$(sha256sum <run.csv | cut -c1-64) $(sha256sum <final.tdm | cut -c1-64)"
}

if [ "$2" = "--print" ]; then
    grep -v '^#' "$TABLE" | while IFS='|' read -r name args _ _; do
        name=$(echo "$name" | xargs)
        set -- $(hashes_of "$name" "$args")
        printf '%-22s|%-58s| %s | %s\n' "$name" "$args" "$1" "$2"
    done
    exit 0
fi

line=$(grep -v '^#' "$TABLE" | awk -F'|' -v c="$2" '{ n = $1; gsub(/ /, "", n) } n == c')
[ -n "$line" ] || { echo "FAIL: no golden case '$2'" >&2; exit 1; }
IFS='|' read -r name args want_csv want_pool <<<"$line"
want_csv=$(echo "$want_csv" | xargs)
want_pool=$(echo "$want_pool" | xargs)
got=$(hashes_of "$2" "$args") || exit 1
read -r got_csv got_pool <<<"$got"
status=0
if [ "$got_csv" != "$want_csv" ]; then
    echo "FAIL: $2: the statistics CSV changed (tidemarl-sim$args)" >&2
    echo "  want $want_csv" >&2
    echo "  got  $got_csv" >&2
    status=1
fi
if [ "$got_pool" != "$want_pool" ]; then
    echo "FAIL: $2: the final pool file changed (tidemarl-sim$args)" >&2
    echo "  want $want_pool" >&2
    echo "  got  $got_pool" >&2
    status=1
fi
[ $status -eq 0 ] && echo "ok: $2"
exit $status
