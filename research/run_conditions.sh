#!/usr/bin/env bash
# Runs every seed of a range under each condition of a conditions file (one
# "NAME tidemarl-sim options..." a line, # comments allowed) through GNU
# parallel, into OUT/runs/NAME/seed_K/ (stats.csv, traits.csv, final.tdm,
# run.txt). The job log makes it resumable: the same command again runs only
# what had not finished.
# Usage: run_conditions.sh SIM CONDITIONS FIRST-LAST TICKS OUT [JOBS]
set -eu
[ $# -ge 5 ] || { sed -n '2,8p' "$0" >&2; exit 2; }
sim=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
conditions=$2 seeds=$3 ticks=$4 out=$5 jobs=${6:-6}
first=${seeds%-*} last=${seeds#*-}
mkdir -p "$out/runs"
list=$(mktemp)
trap 'rm -f "$list"' EXIT
grep -v '^[[:space:]]*\(#\|$\)' "$conditions" | while read -r name options; do
    for seed in $(seq "$first" "$last"); do
        folder="runs/$name/seed_$seed"
        echo "mkdir -p $folder && nice -n 10 $sim --seed $seed --ticks $ticks --sample-every 1000 $options" \
             "--csv $folder/stats.csv --traits $folder/traits.csv --save $folder/final.tdm > $folder/run.txt"
    done
done >"$list"
cd "$out" && parallel --will-cite --jobs "$jobs" --joblog joblog --resume-failed <"$list"
