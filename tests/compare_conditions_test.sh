#!/usr/bin/env bash
# research/compare_conditions.py on a hand-made folder of runs whose figures
# are known: only the runs that reached the last tick with swimbots alive
# count, lengths are in world units, and Welch's t and the Mann-Whitney U of
# two separate groups of three come out as worked by hand.
# Usage: compare_conditions_test.sh BUILD_DIR
set -u
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/support/script_checks.sh"
scratch_folder compare

# run CONDITION SEED LAST_TICK FINAL_LENGTH_SCORE (empty: the pond died out)
run() {
    mkdir -p "runs/$1/seed_$2"
    printf 'tick,swimbots,length_mean\n500,100,0.1\n%s,%s,%s\n' "$3" "$([ -n "$4" ] && echo 90 || echo 0)" "$4" \
        >"runs/$1/seed_$2/traits.csv"
}
run a 1 1000 0.2
run a 2 1000 0.24
run a 3 1000 0.28
run a 4 900 0.9    # stopped early: left out
run b 1 1000 0.08
run b 2 1000 0.1
run b 3 1000 0.12
run b 4 1000 ""    # died out: counted among the ponds, not in the means

/usr/bin/python3 "$HERE/../research/compare_conditions.py" . --ticks 1000 --pairs a:b --chart chart.png=a,b=test \
    >table.md || fail "the comparison failed"
grep -q "| a | 3 of 4 | 60.0 ± 10.0 " table.md || fail "condition a: $(grep '| a |' table.md)"
grep -q "| b | 3 of 4 | 25.0 ± 5.0 " table.md || fail "condition b: $(grep '| b |' table.md)"
# a - b = 35; Welch: se = sqrt(100/3 + 25/3) = 6.455, t = 5.422 on 2.94 degrees
# of freedom; U = 9 for two groups that do not overlap, exact p = 2/20.
/usr/bin/python3 - <<'PY' || fail "compare.csv: $(cat compare.csv)"
import csv, math
row = next(csv.DictReader(open("compare.csv")))
assert (row["a"], row["b"], row["n_a"], row["n_b"]) == ("a", "b", "3", "3"), row
assert abs(float(row["difference"]) - 35) < 1e-9, row
assert abs(float(row["welch_t"]) - 35 / math.sqrt(125 / 3)) < 1e-4, row
half = float(row["ci_high"]) - 35
assert abs((35 - half) - float(row["ci_low"])) < 1e-4 and 20 < half < 30, row  # t(0.975, 2.94) = 3.2
assert float(row["mann_whitney_u"]) == 9 and abs(float(row["mann_whitney_p"]) - 0.1) < 1e-9, row
PY
[ -s chart.png ] || fail "no chart"
finish_checks "comparison script tests"
