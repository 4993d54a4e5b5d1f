#!/usr/bin/env bash
# tidemarl-sim's experiment outputs: a run that logs traits is the same pond
# as one that does not, with one traits row per statistics sample; --plot
# draws the statistics screen after the run without changing it.
# Usage: experiment_cli_test.sh BUILD_DIR
set -u
SIM="$(cd "$1" && pwd)/tidemarl-sim"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder traits

for criterion in similar-color hyper long; do  # long last: plain.* stays for the --plot check
    "$SIM" --seed 21 --ticks 3000 --criterion "$criterion" --csv plain.csv --save plain.tdm --quiet || fail "$criterion: plain run failed"
    "$SIM" --seed 21 --ticks 3000 --criterion "$criterion" --csv logged.csv --save logged.tdm --traits traits.csv --quiet ||
        fail "$criterion: run with --traits failed"
    cmp -s plain.csv logged.csv || fail "$criterion: --traits changed the statistics"
    cmp -s plain.tdm logged.tdm || fail "$criterion: --traits changed the final pond"
    [ "$(wc -l <traits.csv)" -eq "$(wc -l <plain.csv)" ] || fail "$criterion: not one traits row per statistics sample"
    # Same ticks, same swimbot counts, row for row.
    diff <(cut -d, -f1,3 plain.csv | tail -n +2) <(cut -d, -f1,2 traits.csv | tail -n +2) >/dev/null ||
        fail "$criterion: traits rows do not match the statistics samples"
done
# Thinned rows are every fifth of the full ones.
"$SIM" --seed 21 --ticks 3000 --criterion long --csv thin.csv --traits thin_traits.csv --sample-every 500 --quiet ||
    fail "run with --sample-every failed"
diff <(awk -F, 'NR == 1 || $1 % 500 == 0' plain.csv) thin.csv >/dev/null &&
    diff <(awk -F, 'NR == 1 || $1 % 500 == 0' traits.csv) thin_traits.csv >/dev/null ||
    fail "--sample-every 500 did not keep exactly the rows of every 500th tick"
for bad in 0 150 -100 x; do
    "$SIM" --sample-every "$bad" --quiet >/dev/null 2>&1
    [ $? -eq 2 ] || fail "--sample-every $bad was not refused with status 2"
done
head -1 traits.csv | grep -q "^tick,swimbots,mass_mean,mass_sd,.*length_mean,.*red_share,.*violet_share$" ||
    fail "traits header: $(head -1 traits.csv)"

# A write that fails mid-run (the file size limit, as a full disk) leaves only whole rows.
(ulimit -f 8; "$SIM" --seed 21 --ticks 100000 --traits limited.csv --quiet 2>limit_err.txt)
[ $? -eq 1 ] && grep -q "could not write to 'limited.csv' at tick" limit_err.txt ||
    fail "a failed traits write: $(cat limit_err.txt)"
[ "$(tail -c 1 limited.csv | od -An -c | tr -d ' ')" = '\n' ] && awk -F, 'NF != 20 { exit 1 }' limited.csv ||
    fail "the traits CSV was cut inside a row"

"$SIM" --seed 21 --ticks 100 --traits /nonexistent-dir/t.csv --quiet 2>err.txt
[ $? -eq 1 ] && grep -q "cannot create" err.txt || fail "an unwritable traits file is not reported with status 1"

# Width and height of a PNG, from its IHDR chunk.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'
}
"$SIM" --seed 21 --ticks 3000 --criterion long --csv plotted.csv --save plotted.tdm --plot plot.png --size 640x480 --quiet ||
    fail "run with --plot failed"
"$SIM" --seed 21 --ticks 3000 --criterion long --snapshot snap.png --size 640x480 --quiet || fail "run with --snapshot failed"
cmp -s plain.csv plotted.csv && cmp -s plain.tdm plotted.tdm || fail "--plot changed the run or its saved pond"
[ "$(png_size plot.png)" = "640x480" ] || fail "the plot is $(png_size plot.png), not 640x480"
cmp -s plot.png snap.png && fail "the plot shows no more than the plain frame"
"$SIM" --seed 21 --ticks 100 --plot /nonexistent-dir/p.png --quiet 2>/dev/null
[ $? -eq 1 ] || fail "an unwritable plot is not reported with status 1"

finish_checks "experiment CLI tests"
