#!/usr/bin/env bash
# tidemarl-sim --describe: one swimbot's facts and genome as text, the same
# for a pond run here and for that pond saved and loaded back.
# Usage: describe_test.sh BUILD_DIR
set -u

SIM="$(cd "$1" && pwd)/tidemarl-sim"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder describe

for args in "--describe 1000" "--describe -1" "--describe 3x" "--describe"; do
    # shellcheck disable=SC2086
    "$SIM" --seed 1 $args >out.txt 2>err.txt
    [ $? -eq 2 ] && [ ! -s out.txt ] && [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$args' is not refused as a bad argument"
done

# A fresh pond holds 200 swimbots in slots 0 to 199: slot 999 is empty.
"$SIM" --seed 5 --describe 999 >out.txt 2>err.txt
[ $? -eq 1 ] && [ ! -s out.txt ] && grep -q "slot 999 holds no living swimbot" err.txt ||
    fail "an empty slot is not reported: $(cat err.txt)"

"$SIM" --seed 5 --ticks 3000 --save pond.tdm --quiet || fail "the pond to describe was not saved"
slot=
for s in $(seq 0 199); do
    if "$SIM" --load pond.tdm --describe "$s" >loaded.txt 2>/dev/null; then slot=$s; break; fi
done
[ -n "$slot" ] || fail "no living swimbot in slots 0 to 199 after 3000 ticks"

# The pond as the run left it and as loaded from its file tell the same.
"$SIM" --seed 5 --ticks 3000 --describe "$slot" >ran.txt || fail "describing after a run failed"
cmp -s ran.txt loaded.txt || fail "the run and its saved pond describe slot $slot differently: $(diff ran.txt loaded.txt)"

# One fact a line and nothing else; the facts agree with the genes printed.
awk -v slot="$slot" '
    function field(name) { if (!(name in value)) { print "no " name " line"; bad = 1 } return value[name] }
    /^genes / {
        n = split($0, words, ":"); split(words[2], genes, " ")
        for (i in genes) { if (genes[i] !~ /^[0-9]+$/ || genes[i] > 255) { print "bad gene " genes[i]; bad = 1 } all[count++] = genes[i] }
        if ($2 == "part" && $0 !~ /latent/) expressed++
        groups++; next
    }
    { split($0, kv, ": "); value[kv[1]] = kv[2]; lines++ }
    END {
        if (field("slot") != slot) { print "slot " value["slot"]; bad = 1 }
        parts = field("parts")
        if (count != 100 || groups != 12) { print count " genes in " groups " groups"; bad = 1 }
        if (parts != int(8 * all[0] / 255) + 2) { print parts " parts from gene " all[0]; bad = 1 }
        if (expressed != parts) { print expressed " part blocks not marked latent for " parts " parts"; bad = 1 }
        mouth = int(parts * all[1] / 255)
        if (field("mouth") != (mouth == 0 ? "anchor" : "part " mouth)) { print "mouth " value["mouth"]; bad = 1 }
        if (field("energy") !~ /^-?[0-9]+\.[0-9][0-9]$/) { print "energy " value["energy"]; bad = 1 }
        if (field("brain state") !~ /^(looking for|pursuing) (a mate|food|a food bit)$/) { print "state " value["brain state"]; bad = 1 }
        if (field("dominant colour") !~ /^(red|orange|yellow|green|blue|violet)$/) { print "colour"; bad = 1 }
        field("age"); field("genital"); field("food bits eaten"); field("offspring as pursuer"); field("offspring as pursued")
        if (lines != 11) { print lines " fact lines"; bad = 1 }
        exit bad
    }' loaded.txt || fail "the description of slot $slot is malformed: $(cat loaded.txt)"

# Ticks asked for are run first: the swimbot is that much older.
age=$(sed -n 's/^age: //p' loaded.txt)
if "$SIM" --load pond.tdm --ticks 7 --describe "$slot" >later.txt; then
    [ "$(sed -n 's/^age: //p' later.txt)" = "$((age + 7))" ] || fail "7 ticks later the age is not $((age + 7))"
fi

finish_checks "all --describe checks"
