#!/usr/bin/env bash
# tidemarl-sim --set, --config and --criterion neutral: the defaults named
# explicitly are the run without them, byte for byte; a value outside its
# range stops the tool with status 2 before anything is written; the values
# in force are written beside the CSVs, in a file --config reads back.
# Usage: parameters_cli_test.sh BUILD_DIR
set -u
SIM="$(cd "$1" && pwd)/tidemarl-sim"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder parameters

run() { "$SIM" --seed 8 --ticks 3000 --quiet "$@"; }

run --csv plain.csv --save plain.tdm || fail "plain run failed"
run --set mutation_rate=0.03 --set crossover_switch_rate=0.2 --set founders=200 --set energy_budget=70000 \
    --set old_age_limit=40000 --set food_bud_period=20 --csv named.csv --save named.tdm || fail "run with the defaults named failed"
cmp -s plain.csv named.csv && cmp -s plain.tdm named.tdm || fail "naming the default values changed the run"
grep -qx "mutation_rate=0.03" plain.csv.params && grep -qx "energy_budget=70000" plain.csv.params &&
    [ "$(grep -c '=' plain.csv.params)" -eq 6 ] || fail "plain.csv.params: $(cat plain.csv.params)"
head -1 plain.csv.params | grep -qx "# tidemarl-sim seed 8 criterion long" || fail "params comment: $(head -1 plain.csv.params)"

# Each parameter changes the course of the run.
for assignment in mutation_rate=0.1 crossover_switch_rate=0.5 founders=150 energy_budget=60000 \
    old_age_limit=20000 food_bud_period=10; do
    run --set "$assignment" --csv changed.csv || fail "--set $assignment failed"
    cmp -s plain.csv changed.csv && fail "--set $assignment did not change the run"
    grep -qx "$assignment" changed.csv.params || fail "--set $assignment is not in changed.csv.params"
done

# A --config file, comments and all, is the same as --set; the .params
# file of a run is itself one and repeats the run.
printf '# a dose\n\nmutation_rate=0.1\nfounders=150\n' >dose.cfg
run --set mutation_rate=0.1 --set founders=150 --csv set.csv --traits set_traits.csv || fail "run with --set failed"
run --config dose.cfg --csv config.csv || fail "run with --config failed"
cmp -s set.csv config.csv || fail "--config gave another run than the same --set"
cmp -s set.csv.params set_traits.csv.params || fail "the two .params files of one run differ"
run --config set.csv.params --csv again.csv || fail "run with --config of a .params file failed"
cmp -s set.csv again.csv || fail "a run's .params file does not repeat the run"
run --config dose.cfg --set mutation_rate=0.03 --set founders=200 --csv later.csv || fail "run with --config then --set failed"
cmp -s plain.csv later.csv || fail "a later --set did not win over the --config before it"
"$SIM" --seed 8 --ticks 10 --set mutation_rate=0.1 | grep -qx \
    "parameters: mutation_rate=0.1 crossover_switch_rate=0.2 founders=200 energy_budget=70000 old_age_limit=40000 food_bud_period=20" ||
    fail "no parameters line on standard output"

# Refused before anything is written.
printf 'founders=150\nmutation_rate=1.5\n' >bad.cfg
for args in "--set mutation_rate=1.5" "--set founders=0" "--set founders=1000" "--set energy_budget=abc" \
    "--set old_age_limit=10" "--set food_bud_period=-1" "--set nothing=1" "--set founders" "--config bad.cfg" \
    "--config missing.cfg" "--criterion neutrals"; do
    rm -f refused.csv refused.csv.params refused.tdm
    # shellcheck disable=SC2086
    run $args --csv refused.csv --save refused.tdm 2>err.txt
    [ $? -eq 2 ] || fail "$args was not refused with status 2"
    [ -s err.txt ] || fail "$args was refused without a reason"
    [ -e refused.csv ] || [ -e refused.csv.params ] || [ -e refused.tdm ] && fail "$args wrote a file"
done
grep -q "bad.cfg line 2" <(run --config bad.cfg 2>&1) || fail "a bad --config line is not named"

# The neutral control: named as such, its pool file holding the stand-in.
"$SIM" --seed 8 --ticks 3000 --criterion neutral --csv neutral.csv --save neutral.tdm >neutral.txt || fail "neutral run failed"
grep -q "^done: .*criterion neutral$" neutral.txt || fail "the neutral run does not say so: $(tail -1 neutral.txt)"
grep -q "criterion neutral" neutral.csv.params || fail "neutral.csv.params does not name the criterion"
cmp -s plain.csv neutral.csv && fail "neutral mate choice ran the long pond"
"$SIM" --info neutral.tdm | grep -qx "criterion: long" || fail "the neutral pond's file does not hold the stand-in"

finish_checks "parameter CLI tests"
