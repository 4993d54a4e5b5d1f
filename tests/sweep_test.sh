#!/usr/bin/env bash
# tidemarl-sweep end to end: bad input stops before anything runs, a sweep
# killed halfway and run again ends with exactly the files of an uninterrupted
# one, a finished sweep run again runs nothing, and the per-criterion figures
# are the summary's. Usage: sweep_test.sh BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
SWEEP="$BUILD/tidemarl-sweep"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder sweep

SWEEP_ARGS=(--seeds 3-5 --criteria long,short --ticks 4000)

# ---- Bad input: status 2, a message, nothing run or written ----
mkdir held && "$SWEEP" --seeds 1-1 --criteria long --ticks 100 --out held >/dev/null 2>&1 || fail "a tiny sweep failed"
mkdir stranger && touch stranger/notes.txt
echo "ssh -p 1 -o ConnectTimeout=2 127.0.0.1" >unreachable.hosts
echo "# nobody" >empty.hosts
bad_cases=(
    "--seeds 5-3 --criteria long --ticks 100 --out new"
    "--seeds 1-1000 --criteria long --ticks 100 --out new"
    "--seeds x --criteria long --ticks 100 --out new"
    "--seeds 1-2 --criteria long,pretty --ticks 100 --out new"
    "--seeds 1-2 --criteria long --ticks 0 --out new"
    "--seeds 1-2 --criteria long --ticks 100 --jobs 0 --out new"
    "--seeds 1-2 --criteria long --ticks 1000 --sample-every 150 --out new"
    "--seeds 1-2 --criteria long --ticks 250 --out new"
    "--seeds 1-1 --criteria long --ticks 100 --sample-every 200 --out held"
    "--seeds 1-2 --criteria long --ticks 100 --out held"
    "--seeds 1-1 --criteria short --ticks 100 --out held"
    "--seeds 1-1 --criteria long --ticks 100 --out stranger"
    "--seeds 1-1 --criteria long --ticks 100 --hosts unreachable.hosts --out new"
    "--seeds 1-1 --criteria long --ticks 100 --hosts empty.hosts --out new"
    "--seeds 1-1 --criteria long --ticks 100 --hosts missing.hosts --out new"
)
before=$(find held stranger -type f | sort | xargs md5sum)
for args in "${bad_cases[@]}"; do
    # shellcheck disable=SC2086
    "$SWEEP" $args >out.txt 2>err.txt
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$args' exited $rc, not 2"
    grep -q "tidemarl-sweep" err.txt || fail "'$args' gave no message: $(cat err.txt)"
    [ ! -e new ] || { fail "'$args' made the output folder"; rm -rf new; }
done
[ "$before" = "$(find held stranger -type f | sort | xargs md5sum)" ] || fail "a refused sweep changed a folder"
grep -q "different sweep" < <("$SWEEP" --seeds 1-2 --criteria long --ticks 100 --out held 2>&1) ||
    fail "a folder of another sweep is not named as such"

# ---- Uninterrupted, and killed halfway then resumed: the same files ----
"$SWEEP" "${SWEEP_ARGS[@]}" --jobs 2 --out whole >whole.txt 2>&1 || fail "the whole sweep failed: $(cat whole.txt)"
[ "$(tail -n +2 whole/summary.csv | wc -l)" -eq 6 ] || fail "summary.csv does not hold one row per run"
for trait in mass hyperness length straightness color_purity parts swimbots; do
    [ -s "whole/plots/$trait.png" ] || fail "no plot for $trait"
done

setsid "$SWEEP" "${SWEEP_ARGS[@]}" --jobs 1 --out resumed >first.txt 2>&1 &
leader=$!
for _ in $(seq 600); do
    [ -f resumed/joblog ] && [ "$(wc -l <resumed/joblog)" -ge 3 ] && break
    sleep 0.05
done
kill -KILL -- "-$leader" 2>/dev/null
wait "$leader" 2>/dev/null
finished=$(($(wc -l <resumed/joblog) - 1))
[ "$finished" -ge 1 ] && [ "$finished" -lt 6 ] || fail "the sweep was not stopped halfway ($finished of 6 runs logged)"
"$SWEEP" "${SWEEP_ARGS[@]}" --jobs 2 --out resumed >second.txt 2>&1 || fail "the resumed sweep failed: $(cat second.txt)"
[ "$(($(wc -l <resumed/joblog) - 1))" -eq 6 ] || fail "the resumed sweep ran runs again that had finished"
diff -r -x joblog whole resumed >diff.txt || fail "resumed sweep differs from the whole one: $(head -5 diff.txt)"

# A finished sweep run again runs nothing and leaves its files as they were.
stamp=$(stat -c %Y whole/runs/long/seed_3/traits.csv)
"$SWEEP" "${SWEEP_ARGS[@]}" --out whole >again.txt 2>&1 || fail "running a finished sweep again failed"
[ "$(($(wc -l <whole/joblog) - 1))" -eq 6 ] || fail "a finished sweep ran again"
[ "$stamp" = "$(stat -c %Y whole/runs/long/seed_3/traits.csv)" ] || fail "a finished run was rewritten"

# Each run is exactly the single tidemarl-sim run it stands for.
"$BUILD/tidemarl-sim" --seed 4 --criterion short --ticks 4000 --csv one.csv --traits one_traits.csv --quiet
cmp -s one.csv whole/runs/short/seed_4/stats.csv && cmp -s one_traits.csv whole/runs/short/seed_4/traits.csv ||
    fail "a sweep's run differs from the same tidemarl-sim run"

# ---- by_criterion.csv agrees with summary.csv, worked out here anew ----
col=$(head -1 whole/summary.csv | tr , '\n' | grep -n '^length_mean$' | cut -d: -f1)
expected=$(awk -F, -v c="$col" '$1 == "long" { n++; s += $c; q += $c * $c }
    END { m = s / n; printf "%d %.6f %.6f", n, m, sqrt((q - n * m * m) / (n - 1)) }' whole/summary.csv)
got=$(awk -F, '$1 == "long" && $2 == "length_mean" { printf "%d %.6f %.6f", $3, $4, $5 }' whole/by_criterion.csv)
[ "$expected" = "$got" ] || fail "long's length_mean: by_criterion.csv says '$got', the summary gives '$expected'"
# With 3 runs the 95% interval is mean -+ 4.303 sd / sqrt(3).
awk -F, '$1 == "long" && $2 == "length_mean" { h = 4.303 * $5 / sqrt(3);
    exit !(($4 - $6 - h) ^ 2 < 1e-12 && ($7 - $4 - h) ^ 2 < 1e-12) }' whole/by_criterion.csv ||
    fail "the 95% interval is not the t interval"

finish_checks "sweep tests"
