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
touch afile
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
    "--seeds 1-1 --criteria long --ticks 100 --out ''"
    "--seeds 1-1 --criteria long --ticks 100 --out afile"
    "--seeds 1-1 --criteria long --ticks 100 --out afile/new"
    "--seeds 1-1 --criteria long --ticks 100 --out /proc/tidemarl_sweep_new"
    "--seeds 1-1 --criteria long --ticks 100 --grid pretty=1 --out new"
    "--seeds 1-1 --criteria long --ticks 100 --grid founders=1x --out new"
    "--seeds 1-1 --criteria long --ticks 100 --grid founders=100,100 --out new"
    "--seeds 1-1 --criteria long --ticks 100 --grid founders=100 --grid founders=200 --out new"
    "--seeds 1-1 --criteria long --ticks 100 --grid mutation_rate=0.01,2 --out new"
    "--seeds 1-1 --criteria long --ticks 100 --slurm --jobs 2 --out new"
)
before=$(find held stranger -type f | sort | xargs md5sum)
touch out.txt err.txt
listing=$(ls -A)
for args in "${bad_cases[@]}"; do
    eval "words=($args)"
    "$SWEEP" "${words[@]}" >out.txt 2>err.txt
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$args' exited $rc, not 2"
    grep -q "^tidemarl-sweep: " err.txt || fail "'$args' gave no message: $(cat err.txt)"
    ! grep -q "Traceback" err.txt || fail "'$args' ended in a traceback"
    [ ! -e new ] || { fail "'$args' made the output folder"; rm -rf new; }
    [ "$listing" = "$(ls -A)" ] || fail "'$args' wrote into the current folder: $(ls -A)"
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

# Runs of about a second each, so that one is always under way when the
# sweep is killed: killing the sweep's whole process group, or only the
# sweep itself, must leave no tidemarl-sim writing into its folder. Run
# again, the sweep runs only what is unfinished, to the same files; with
# checkpoints, an unfinished run goes on from its last one. The stand-in
# logs the tick each run starts from.
cat >logging_sim <<SIM
#!/bin/sh
save=""; previous=""
for word; do [ "\$previous" = --save ] && save=\$word; previous=\$word; done
echo "\$save \$("$BUILD/tidemarl-sim" --info "\$save" 2>/dev/null | sed -n 's/^tick: //p')" >>"$WORK/starts.log"
exec "$BUILD/tidemarl-sim" "\$@"
SIM
chmod +x logging_sim
KILL_ARGS=(--seeds 3-5 --criteria long --ticks 16000 --sim logging_sim)
"$SWEEP" "${KILL_ARGS[@]}" --jobs 3 --out long_whole >long_whole.txt 2>&1 || fail "the long sweep failed"
"$SWEEP" "${KILL_ARGS[@]}" --checkpoint-every 2000 --jobs 3 --out long_whole_checkpointed >long_whole.txt 2>&1 ||
    fail "the long sweep with checkpoints failed"
runs_in() {  # the processes working in folder $1
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/cwd" 2>/dev/null)" = "$1" ] && echo "${p#/proc/}"
    done
}
for target in group sweep group_checkpointed; do
    more=()
    whole=long_whole
    if [ "$target" = group_checkpointed ]; then more=(--checkpoint-every 2000); whole=long_whole_checkpointed; fi
    setsid "$SWEEP" "${KILL_ARGS[@]}" "${more[@]}" --jobs 1 --out "killed_$target" >first.txt 2>&1 &
    leader=$!
    for _ in $(seq 600); do
        [ -f "killed_$target/joblog" ] && [ "$(wc -l <"killed_$target/joblog")" -ge 2 ] && break
        sleep 0.05
    done
    if [ -n "${more[*]}" ]; then
        # Killed once the unfinished run has a checkpoint, however slow the build.
        for _ in $(seq 1200); do
            ls "killed_$target"/runs/long/seed_[45]/final.tdm >/dev/null 2>&1 && break
            sleep 0.05
        done
    else
        sleep 0.5
    fi
    if [ "$target" = sweep ]; then kill -KILL "$leader"; else kill -KILL -- "-$leader"; fi
    wait "$leader" 2>/dev/null
    left=""
    for _ in $(seq 100); do
        left=$(runs_in "$WORK/killed_$target/runs")
        [ -z "$left" ] && break
        sleep 0.1
    done
    [ -z "$left" ] || { fail "killing the sweep ($target) left runs going: $(ps -o args= -p "$left")"; kill $left; }
    finished=$(tail -n +2 "killed_$target/joblog" | wc -l)
    [ "$finished" -ge 1 ] && [ "$finished" -lt 3 ] || fail "the sweep ($target) was not stopped halfway ($finished of 3 runs logged)"
    stamp=$(stat -c %.9Y "killed_$target/runs/long/seed_3/traits.csv")
    : >"$WORK/starts.log"
    "$SWEEP" "${KILL_ARGS[@]}" "${more[@]}" --jobs 2 --out "killed_$target" >second.txt 2>&1 || fail "the resumed sweep failed: $(cat second.txt)"
    [ "$stamp" = "$(stat -c %.9Y "killed_$target/runs/long/seed_3/traits.csv")" ] || fail "the resumed sweep ran a finished run again"
    # A save killed halfway may leave its hidden temporary, which tidemarl-sim
    # clears once it is old.
    diff -r -x joblog -x provenance.json -x '.*' "$whole" "killed_$target" >diff.txt ||
        fail "resumed sweep differs from the whole one: $(head -5 diff.txt)"
    if [ -n "${more[*]}" ]; then
        grep -q "seed_[45]/final.tdm [1-9]" "$WORK/starts.log" || fail "the unfinished run did not go on from a checkpoint: $(cat "$WORK/starts.log")"
    fi
done
for name in stats.csv traits.csv final.tdm; do
    cmp -s long_whole/runs/long/seed_4/$name long_whole_checkpointed/runs/long/seed_4/$name ||
        fail "checkpoints changed a run's $name"
done

# A finished sweep run again runs nothing and leaves its files as they were.
stamp=$(stat -c %Y whole/runs/long/seed_3/traits.csv)
"$SWEEP" "${SWEEP_ARGS[@]}" --out whole >again.txt 2>&1 || fail "running a finished sweep again failed"
[ "$(tail -n +2 whole/joblog | wc -l)" -eq 6 ] || fail "a finished sweep ran again"
[ "$stamp" = "$(stat -c %Y whole/runs/long/seed_3/traits.csv)" ] || fail "a finished run was rewritten"

# Each run is exactly the single tidemarl-sim run it stands for.
"$BUILD/tidemarl-sim" --seed 4 --criterion short --ticks 4000 --csv one.csv --traits one_traits.csv --quiet
cmp -s one.csv whole/runs/short/seed_4/stats.csv && cmp -s one_traits.csv whole/runs/short/seed_4/traits.csv ||
    fail "a sweep's run differs from the same tidemarl-sim run"
# So is a run of a grid, under the neutral control too.
"$SWEEP" --seeds 2 --criteria neutral,long --ticks 1000 --grid mutation_rate=0.01,0.1 --out real_grid >real_grid.txt 2>&1 ||
    fail "a grid sweep failed: $(cat real_grid.txt)"
"$BUILD/tidemarl-sim" --seed 2 --criterion neutral --set mutation_rate=0.1 --ticks 1000 --traits one_grid.csv --quiet
cmp -s one_grid.csv real_grid/runs/neutral/mutation_rate=0.1/seed_2/traits.csv ||
    fail "a grid sweep's run differs from the same tidemarl-sim --set run"

# ---- Damage: a garbled job log, runs whose files are gone or cut short ----
# The runs' own files decide what is done, so each damaged run is run again
# and comes out as it was; the others are left alone.
cp -r whole damaged
head -c 3000 /dev/urandom >damaged/joblog
rm damaged/runs/long/seed_3/traits.csv
head -c 200 whole/runs/short/seed_5/stats.csv >damaged/runs/short/seed_5/stats.csv
rm -r damaged/runs/long/seed_5
touch -d "2000-01-01" damaged/runs/short/seed_3/*
"$SWEEP" "${SWEEP_ARGS[@]}" --out damaged >damaged.txt 2>&1 || fail "a damaged sweep was not repaired: $(cat damaged.txt)"
diff -r -x joblog -x provenance.json whole damaged >diff.txt || fail "the repaired sweep differs from the whole one: $(head -5 diff.txt)"
[ "$(stat -c %Y damaged/runs/short/seed_3/traits.csv)" = "$(date -d 2000-01-01 +%s)" ] ||
    fail "repairing a sweep ran an intact run again"

# ---- Failed runs: reported, summed up without them, retried next time ----
cat >flaky_sim <<SIM
#!/bin/sh
# Fails the runs of seed 4 while the file 'broken' exists.
case " \$* " in *" --seed 4 "*) [ -e "$WORK/broken" ] && { echo "disk on fire" >&2; exit 3; } ;; esac
exec "$BUILD/tidemarl-sim" "\$@"
SIM
chmod +x flaky_sim
touch broken
"$SWEEP" "${SWEEP_ARGS[@]}" --sim flaky_sim --out flaky >flaky.txt 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "a sweep with failed runs exited $rc, not 1"
grep -q "2 of 6 runs are missing or failed" flaky.txt || fail "the failed runs were not reported: $(cat flaky.txt)"
[ "$(cut -d, -f2 flaky/summary.csv | tail -n +2 | sort -u | tr '\n' ' ')" = "3 5 " ] ||
    fail "the summary of a sweep with failed runs does not hold exactly the others"
rm broken
"$SWEEP" "${SWEEP_ARGS[@]}" --sim flaky_sim --out flaky >flaky.txt 2>&1 || fail "the failed runs were not retried: $(cat flaky.txt)"
diff -r -x joblog -x provenance.json whole flaky >diff.txt || fail "the retried sweep differs from the whole one: $(head -5 diff.txt)"

# ---- Folder names that are text to the shell, to gnuplot, to GNU parallel ----
names=("bob's runs" 'say "hi"' 'tick `touch PWNED`' 'dollar $(touch PWNED)' 'semi; touch PWNED'
       $'two\nlines' "call system('touch PWNED')" "quote' . system('touch PWNED') . '" 'back\slash {1} %s')
for name in "${names[@]}"; do
    "$SWEEP" --seeds 1-2 --criteria long --ticks 1000 --out "odd/$name" >odd.txt 2>&1 ||
        fail "a sweep into '$name' failed: $(head -3 odd.txt)"
    [ -s "odd/$name/plots/length.png" ] || fail "a sweep into '$name' drew no chart"
    cmp -s "odd/$name/runs/long/seed_2/traits.csv" <("$BUILD/tidemarl-sim" --seed 2 --criterion long --ticks 1000 --traits /dev/stdout --quiet) ||
        fail "a sweep into '$name' ran something else"
done
[ -z "$(find "$WORK" -name PWNED)" ] || fail "a folder name ran a command"

# ---- by_criterion.csv agrees with summary.csv, worked out here anew ----
col=$(head -1 whole/summary.csv | tr , '\n' | grep -n '^length_mean$' | cut -d: -f1)
expected=$(awk -F, -v c="$col" '$1 == "long" { n++; s += $c; q += $c * $c }
    END { m = s / n; printf "%d %.6f %.6f", n, m, sqrt((q - n * m * m) / (n - 1)) }' whole/summary.csv)
got=$(awk -F, '$1 == "long" && $2 == "length_mean" { printf "%d %.6f %.6f", $3, $4, $5 }' whole/by_criterion.csv)
[ "$expected" = "$got" ] || fail "long's length_mean: by_criterion.csv says '$got', the summary gives '$expected'"

# ---- The 95% interval at several seed counts, and a single seed ----
# A stand-in for tidemarl-sim writes files of the right shape at once; seed
# K's final length is K*K/1000000, plus 0.5 under "small"; --set founders=N
# gives N births. Seed 0 dies out and its last traits row is cut short, as
# older builds wrote it.
cat >quick_sim <<'SIM'
#!/bin/sh
births=2 offset=0
while [ $# -gt 0 ]; do
    case $1 in
        --quiet) shift; continue ;;
        --seed) seed=$2 ;; --ticks) ticks=$2 ;; --csv) csv=$2 ;; --traits) traits=$2 ;; --save) save=$2 ;;
        --criterion) [ "$2" = small ] && offset=0.5 ;;
        --set) case $2 in founders=*) births=${2#founders=} ;; esac ;;
    esac
    shift 2
done
[ -n "${csv:-}" ] || exit 0
length=$(awk -v k="$seed" -v o="$offset" 'BEGIN { printf "%.9g", k * k / 1000000 + o }')
printf 'tick,swimbot_count\n%s,%s\n' "$ticks" "$seed" >"$csv"
printf 'tick,swimbots,mass_mean,mass_sd,hyperness_mean,hyperness_sd,length_mean,length_sd,straightness_mean,straightness_sd,color_purity_mean,color_purity_sd,parts_mean,parts_sd,red_share,orange_share,yellow_share,green_share,blue_share,violet_share\n' >"$traits"
if [ "$seed" = 0 ]; then
    echo "$ticks,0" >>"$traits"
else
    echo "$ticks,$seed,0.1,0,0.2,0,$length,0,0.3,0,0.4,0,5,0,1,0,0,0,0,0" >>"$traits"
fi
echo pond >"$save"
echo "done: $ticks ticks run, tick $ticks; $seed swimbots, 1 food bits; $births births, 3 deaths; criterion x"
SIM
chmod +x quick_sim
# Seed counts and the two-sided 95% t quantile for n - 1 degrees of freedom,
# from a printed table (df 45 and 199 fall between the rows of short tables).
for case in "1-2 12.7062" "1-4 3.1824" "1-46 2.0141" "1-200 1.9720"; do
    set -- $case
    "$SWEEP" --seeds "$1" --criteria big --ticks 100 --sim quick_sim --out "t_$1" >t.txt 2>&1 || fail "the quick sweep $1 failed: $(cat t.txt)"
    awk -F, -v t="$2" 'NR == FNR { if ($1 == "big") { n++; s += $9; q += $9 * $9 } next }
        $1 == "big" && $2 == "length_mean" { m = s / n; h = t * sqrt((q - n * m * m) / (n - 1) / n);
            exit !($3 == n && (($4 - m) / m) ^ 2 < 1e-14 && (($4 - $6 - h) / h) ^ 2 < 1e-8 && (($7 - $4 - h) / h) ^ 2 < 1e-8) }' \
        "t_$1/summary.csv" "t_$1/by_criterion.csv" || fail "the 95% interval over seeds $1 is not mean -+ $2 sd / sqrt(n): $(grep length_mean "t_$1/by_criterion.csv")"
done
[ "$(head -1 t_1-2/summary.csv | cut -d, -f9)" = length_mean ] || fail "length_mean is no longer the summary's 9th column"
# One seed: a mean, no spread nor interval, and the charts all the same.
"$SWEEP" --seeds 7 --criteria big --ticks 100 --sim quick_sim --out single >single.txt 2>&1 || fail "a one-seed sweep failed: $(cat single.txt)"
[ "$(grep '^big,length_mean,' single/by_criterion.csv)" = "big,length_mean,1,4.9e-05,,," ] ||
    fail "one seed's figures: $(grep '^big,length_mean,' single/by_criterion.csv)"
[ -s single/plots/length.png ] || fail "a one-seed sweep drew no chart"
# Its runs folder deleted as a whole, the sweep runs it again.
cp single/by_criterion.csv single_figures.csv && rm -r single/runs
"$SWEEP" --seeds 7 --criteria big --ticks 100 --sim quick_sim --out single >single.txt 2>&1 &&
    cmp -s single_figures.csv single/by_criterion.csv || fail "a sweep whose runs were deleted was not run again: $(cat single.txt)"
# The pond that died out counts in the population and leaves its traits empty.
"$SWEEP" --seeds 0-1 --criteria big --ticks 100 --sim quick_sim --out extinct >extinct.txt 2>&1 || fail "a sweep with a dead pond failed: $(cat extinct.txt)"
grep -q '^big,0,100,0,2,3,,' extinct/summary.csv || fail "the dead pond's summary row: $(grep '^big,0,' extinct/summary.csv)"
grep -q '^big,length_mean,1,1e-06,' extinct/by_criterion.csv || fail "the dead pond counts in the trait means"

grep -q '^big,100,1,' extinct/over_time.csv || fail "over_time.csv does not count the one pond alive of two"

# ---- compare.csv: seeds 1-3 under big and small, lengths 0.5 apart ----
# Equal spreads, so Welch's degrees of freedom are 2 (3 - 1) = 4 and the
# interval is -+ 2.7764 standard errors; no pair overlaps, so U is 0 and the
# exact two-sided p is 2 / C(6, 3) = 0.1.
"$SWEEP" --seeds 1-3 --criteria big,small --ticks 100 --sim quick_sim --compare big:small --out pair >pair.txt 2>&1 ||
    fail "the compared sweep failed: $(cat pair.txt)"
awk -F, 'NR == FNR { if ($1 == "big") { n++; s += $9; q += $9 * $9 } next }
    $3 == "length_mean" { m = s / n; se = sqrt(2 * (q - n * m * m) / (n - 1) / n); h = 2.7764 * se;
        # The interval is printed beside -0.5 to 9 digits: h to about 4 of them.
        exit !($1 == "big" && $2 == "small" && $4 == 3 && $5 == 3 && $8 == -0.5 &&
               (($8 - $9 - h) / h) ^ 2 < 1e-6 && (($10 - $8 - h) / h) ^ 2 < 1e-6 &&
               (($11 * se + 0.5) / 0.5) ^ 2 < 1e-12 && ($12 - 4) ^ 2 < 1e-12 && $14 == 0 && ($15 - 0.1) ^ 2 < 1e-12) }' \
    pair/summary.csv pair/compare.csv || fail "compare.csv's length row: $(grep length_mean pair/compare.csv)"
for bad in "big:pretty" "big:big" "big-small"; do
    "$SWEEP" --seeds 1-3 --criteria big,small --ticks 100 --sim quick_sim --compare "$bad" --out pair >bad.txt 2>&1
    [ $? -eq 2 ] && grep -q "^tidemarl-sweep: --compare" bad.txt || fail "--compare $bad was not refused: $(cat bad.txt)"
done

# The charts' y axes are in world units for length (0.5 of mate choice's
# score is 125 of them), overlaid for two conditions and in panels for six;
# dead ponds are marked, and only then.
y_tics_top() {  # the largest number labelling the y axis of an SVG chart
    python3 -c 'import re, sys; print(max(float(v) for v in re.findall(r"text-anchor=\"end\">\s*<text>\s*([-0-9.e+]+)</text>", open(sys.argv[1]).read())))' "$1"
}
for chart in pair/plots/length.svg pair/plots/length_final.svg; do
    awk -v top="$(y_tics_top "$chart")" 'BEGIN { exit !(top >= 100 && top < 200) }' || fail "$chart's y axis is not in world units"
done
grep -q "fewer ponds alive than started" extinct/plots/length.svg || fail "the dead pond is not marked"
! grep -q "fewer ponds alive than started" pair/plots/length.svg || fail "a sweep without dead ponds marks some"

# ---- A grid: a condition per criterion and combination of values ----
"$SWEEP" --seeds 1-2 --criteria big,small --ticks 100 --grid founders=150,200,250 --grid mutation_rate=0.01,0.1 \
    --sim quick_sim --compare "big/founders=150/mutation_rate=0.1:small/founders=250/mutation_rate=0.1" \
    --out grid >grid.txt 2>&1 || fail "the grid sweep failed: $(cat grid.txt)"
[ -s "grid/runs/small/founders=250/mutation_rate=0.01/seed_2/traits.csv" ] || fail "no run folder per condition: $(ls grid/runs/*)"
[ "$(head -1 grid/summary.csv | cut -d, -f1-5)" = "criterion,founders,mutation_rate,seed,ticks" ] ||
    fail "summary.csv has no column per parameter"
# Each run got its own values: the stand-in turns founders into the births.
awk -F, 'NR > 1 && $2 != $7 { bad = 1 } NR > 1 { seen[$1 " " $2 " " $3 " " $4]++ }
    END { exit bad || NR != 25 || length(seen) != 24 }' grid/summary.csv ||
    fail "the runs did not get their grid values: $(cut -d, -f1-7 grid/summary.csv | tr '\n' ' ')"
grep -q '^small,200,0.1,births,2,200,0,200,200$' grid/by_criterion.csv || fail "by_criterion.csv has no row per condition"
grep -q '^big/founders=150/mutation_rate=0.1,small/founders=250/mutation_rate=0.1,births,2,2,150,250,-100,' grid/compare.csv ||
    fail "compare.csv across a grid: $(grep births grid/compare.csv)"
# Twelve conditions: a panel each; every chart also as SVG.
for chart in grid/plots/*.png; do
    [ -s "${chart%.png}.svg" ] || fail "no SVG beside $chart"
done
awk -v top="$(y_tics_top grid/plots/length.svg)" 'BEGIN { exit !(top >= 100 && top < 200) }' ||
    fail "the panels' y axes are not in world units"
[ "$(grep -c "<text>small founders=" grid/plots/length.svg)" -eq 6 ] || fail "not a panel per condition"

# ---- Provenance: the build, the command and the times; another build refused ----
python3 - "$WORK/grid/provenance.json" "$(sha256sum <quick_sim | cut -d' ' -f1)" <<'PY' || fail "provenance.json: $(cat grid/provenance.json)"
import json, sys
record = json.load(open(sys.argv[1]))
session = record["sessions"][-1]
assert record["build"]["tidemarl_sim_sha256"] == sys.argv[2], record["build"]
assert session["command"][-2:] == ["--out", "grid"] and "founders=150,200,250" in session["command"], session
assert session["started"] <= session["ended"] and session["hosts"][0]["login"] == ":", session
PY
cp quick_sim other_sim && echo "# rebuilt" >>other_sim
"$SWEEP" --seeds 1-2 --criteria big,small --ticks 100 --grid founders=150,200,250 --grid mutation_rate=0.01,0.1 \
    --sim other_sim --out grid >other.txt 2>&1
[ $? -eq 2 ] && grep -q "another build" other.txt || fail "runs of another build were mixed in: $(cat other.txt)"

finish_checks "sweep tests"
