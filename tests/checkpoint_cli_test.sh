#!/usr/bin/env bash
# Exact continuation through the companion file: 20000 ticks at once are
# 7000, a save, a load and 13000 more (the CSV rows and the final pool file,
# byte for byte), also with parameters and neutral mate choice, which the
# checkpoint carries; a run with --checkpoint-every killed halfway and started
# again with the same command ends with the outputs of an uninterrupted run.
# Usage: checkpoint_cli_test.sh BUILD_DIR
set -u
SIM="$(cd "$1" && pwd)/tidemarl-sim"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder checkpoint

rows() { tail -n +2 "$1"; }
n=0
while read -r options; do
    n=$((n + 1))
    # shellcheck disable=SC2086
    "$SIM" --quiet $options --ticks 20000 --csv whole$n.csv --save whole$n.tdm || fail "case $n: the whole run failed"
    # shellcheck disable=SC2086
    "$SIM" --quiet $options --ticks 7000 --csv first$n.csv --save half$n.tdm || fail "case $n: the first part failed"
    [ -s half$n.tdm.sqlite ] || fail "case $n: no companion beside the saved pond"
    # Nothing but the file: the parameters and the criterion come with it.
    "$SIM" --quiet --seed 0 --load half$n.tdm --ticks 13000 --csv second$n.csv --save joined$n.tdm ||
        fail "case $n: the second part failed"
    cmp -s whole$n.tdm joined$n.tdm || fail "case $n ($options): the continued pond ends in another pool file"
    cmp -s <(rows whole$n.csv) <(rows first$n.csv; rows second$n.csv) || fail "case $n ($options): the CSV rows differ"
    # Without its companion the pool file loads as it always did, and goes another way.
    cp half$n.tdm bare$n.tdm
    "$SIM" --quiet --seed 0 --load bare$n.tdm --ticks 13000 --csv bare$n.csv 2>err.txt || fail "case $n: the bare file did not load"
    [ -s err.txt ] && fail "case $n: a pool file without companion made noise: $(cat err.txt)"
    cmp -s <(rows second$n.csv) <(rows bare$n.csv) && fail "case $n: the pool file alone went on exactly: the test shows nothing"
done <<'CASES'
--seed 5
--seed 12 --criterion neutral --set mutation_rate=0.1 --set food_bud_period=10 --set old_age_limit=30000
CASES
grep -q "criterion neutral" <("$SIM" --seed 0 --load half2.tdm --ticks 1) || fail "the loaded neutral pond is not neutral"

# Killed and started again: the same outputs as an uninterrupted run without checkpoints.
run=(--seed 9 --set founders=150 --ticks 20000 --csv stats.csv --traits traits.csv --save final.tdm)
"$SIM" "${run[@]}" | tail -1 >plain.txt && mv stats.csv plain.csv && mv traits.csv plain_traits.csv && mv final.tdm plain.tdm ||
    fail "the plain run failed"
rm -f final.tdm.sqlite
"$SIM" "${run[@]}" --checkpoint-every 2000 >/dev/null &
pid=$!
# The pool file is renamed into place after its companion: wait for it, long
# enough for a loaded machine, then kill at once.
for _ in $(seq 1 1500); do [ -e final.tdm ] && break; sleep 0.02; done
kill -9 $pid 2>/dev/null
wait $pid 2>/dev/null
[ -e final.tdm ] || fail "no checkpoint was written before the kill"
"$SIM" --info final.tdm | grep -q "^tick: 20000$" && echo "note: the run ended before the kill" >&2
"$SIM" "${run[@]}" --checkpoint-every 2000 | tail -1 >resumed.txt || fail "the resumed run failed"
cmp -s plain.csv stats.csv && cmp -s plain_traits.csv traits.csv || fail "the resumed run's CSVs are not the uninterrupted run's"
cmp -s plain.tdm final.tdm || fail "the resumed run's pond is not the uninterrupted run's"
cmp -s plain.txt resumed.txt || fail "the resumed run's summary differs: $(cat resumed.txt) against $(cat plain.txt)"
# Started again once finished, it runs nothing and writes the same.
"$SIM" "${run[@]}" --checkpoint-every 2000 | tail -1 >again.txt
cmp -s plain.csv stats.csv && cmp -s plain.tdm final.tdm && cmp -s plain.txt again.txt || fail "a finished run started again changed its outputs"

# A crash after the CSV went on past the last checkpoint: the rows after it
# are cut off, even when the run now ends sooner than they reach.
short=(--seed 4 --csv short.csv --save short.tdm --checkpoint-every 2000 --quiet)
"$SIM" "${short[@]}" --ticks 4000 && cp short.tdm at4000.tdm && cp short.tdm.sqlite at4000.tdm.sqlite &&
    "$SIM" "${short[@]}" --ticks 8000 && cp at4000.tdm short.tdm && cp at4000.tdm.sqlite short.tdm.sqlite &&
    "$SIM" "${short[@]}" --ticks 6000 || fail "the runs from one checkpoint failed"
"$SIM" --seed 4 --csv plain6000.csv --quiet --ticks 6000
cmp -s plain6000.csv short.csv || fail "rows past the checkpoint were kept: $(tail -1 short.csv)"

# A checkpoint of another run is not taken over; --checkpoint-every needs --save.
"$SIM" --seed 10 --set founders=150 --ticks 20000 --csv stats.csv --traits traits.csv --save final.tdm \
    --checkpoint-every 2000 --quiet 2>err.txt
[ $? -eq 2 ] && grep -q "holds no checkpoint of this run" err.txt || fail "another run's checkpoint was not refused"
cmp -s plain.tdm final.tdm || fail "a refused resume touched the checkpoint"
"$SIM" --seed 3 --ticks 10 --checkpoint-every 5 --quiet 2>/dev/null
[ $? -eq 2 ] || fail "--checkpoint-every without --save was not refused with status 2"

finish_checks "checkpoint CLI tests"
