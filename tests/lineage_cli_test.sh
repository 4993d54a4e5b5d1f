#!/usr/bin/env bash
# The lineage from the command line: a run's database and phylogeny, the
# phylogeny turned into a tree by DendroPy, the lineage continued beside a
# loaded pool file and refused beside an edited one. Usage: lineage_cli_test.sh BUILD_DIR
set -u

BUILD=$(cd "$1" && pwd)
SIM="$BUILD/tidemarl-sim"
TREE="$(cd "$(dirname "$0")" && pwd)/support/phylogeny_tree.py"
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder lineage_cli

# Rows of a phylogeny CSV (ancestor_list holds a comma, so awk cannot split
# it) as "id origin destruction generation pond ancestors", space-separated.
rows() {
    /usr/bin/python3 -c '
import csv, sys
for r in csv.DictReader(open(sys.argv[1], newline="")):
    print(r["id"], r["origin_time"], r["destruction_time"], r["generation"], r["pond"], r["ancestor_list"].replace(" ", ""))
' "$1"
}

# ---- Options that need a lineage ----
for args in "--lineage-stats s.csv" "--phylogeny p.csv" "--lineage-prune" "--from-lineage x.sqlite" \
            "--from-lineage x.sqlite --phylogeny p.csv --ticks 5"; do
    # shellcheck disable=SC2086
    "$SIM" $args >/dev/null 2>err.txt
    [ $? -eq 2 ] || fail "'$args' should be refused with exit 2"
done
[ -z "$(ls | grep -v err.txt)" ] || fail "a refused command wrote files: $(ls)"

# ---- A run without --lineage keeps no lineage beside its pool file ----
"$SIM" --seed 3 --ticks 200 --save plain.tdm --quiet || fail "plain run"
if [ -e plain.tdm.sqlite ]; then
    tables=$(/usr/bin/python3 -c 'import sqlite3, sys
print(" ".join(r[0] for r in sqlite3.connect(sys.argv[1]).execute("SELECT name FROM sqlite_master WHERE type = \"table\"")))' plain.tdm.sqlite)
    case " $tables " in *" swimbots "*) fail "a run without --lineage kept a lineage: $tables" ;; esac
fi

# ---- A run with one, and the same pond without: the run is the same ----
"$SIM" --seed 3 --ticks 20000 --csv without.csv --quiet || fail "run without lineage"
"$SIM" --seed 3 --ticks 20000 --csv with.csv --lineage run.sqlite --lineage-stats stats.csv \
    --phylogeny phylogeny.csv --save end.tdm --quiet || fail "run with lineage"
cmp -s without.csv with.csv || fail "keeping a lineage changed the run"
[ -s end.tdm.sqlite ] || fail "the save wrote no companion"
swimbots=$("$SIM" --info end.tdm | awk '/swimbots/ { print $2; exit }')
living=$(rows phylogeny.csv | awk '$3 == "inf"' | wc -l)
[ "$living" = "$swimbots" ] || fail "the phylogeny has $living living swimbots, the pool file $swimbots"
[ "$(tail -1 stats.csv | cut -d, -f2)" = "$swimbots" ] || fail "the last stats row does not count $swimbots living"

# ---- The same phylogeny from the database afterwards ----
"$SIM" --from-lineage run.sqlite --phylogeny again.csv || fail "export from the database"
cmp -s phylogeny.csv again.csv || fail "the export from the database differs from the run's"
"$SIM" --from-lineage plain.tdm --phylogeny bad.csv 2>err.txt
[ $? -eq 1 ] || fail "a pool file was exported as a lineage database"

# ---- DendroPy's tree of it: every tip reaches a founder, the living are all in it ----
if /usr/bin/python3 -c "import dendropy" 2>/dev/null; then
    tree=$(/usr/bin/python3 "$TREE" phylogeny.csv) || fail "the tree check failed: $tree"
    echo "tree: $tree"
    case "$tree" in "living $swimbots living_tips "*" founders 200") ;; *) fail "unexpected tree: $tree" ;; esac
else
    fail "python3-dendropy is missing (scripts/setup.sh installs it)"
fi

# ---- The traits the criteria score: in range, colour shares whole, motion where it was measured ----
traits=$(/usr/bin/python3 - phylogeny.csv 20000 <<'PY'
import csv, sys
names = ["red", "orange", "yellow", "green", "blue", "violet"]
rows = list(csv.DictReader(open(sys.argv[1], newline="")))
header = list(rows[0].keys())
first = ["id", "ancestor_list", "origin_time", "destruction_time", "generation", "pond", "parts", "mass"]
if header != first + ["color"] + names + ["long", "straight", "hyper", "hyper_time"]:
    sys.exit(f"columns: {header}")
for r in rows:
    shares = [float(r[n]) for n in names]
    scores = [float(r[n]) for n in ("long", "straight", "hyper")] + shares
    if not (2 <= int(r["parts"]) <= 10 and 0 < float(r["mass"]) <= 1250 and all(0 <= v <= 1 for v in scores)):
        sys.exit(f"out of range: {r}")
    if abs(sum(shares) - 1) > 1e-5 or r["color"] != names[shares.index(max(shares))]:
        sys.exit(f"colours: {r}")
    # Measured in the last tick of life, or for the living at the end of the run.
    expected = sys.argv[2] if r["destruction_time"] == "inf" else r["destruction_time"]
    if r["hyper_time"] != expected:
        sys.exit(f"hyper measured at {r['hyper_time']}, not {expected}: {r}")
moving = sum(float(r["hyper"]) > 0 for r in rows)
print(f"rows {len(rows)} moving {moving}")
PY
) || fail "traits: $traits"
echo "traits: $traits"
# A database from before motion was kept: the same columns, the motion empty.
cp run.sqlite old.sqlite
/usr/bin/python3 -c 'import sqlite3, sys
db = sqlite3.connect(sys.argv[1]); db.execute("DROP TABLE motion"); db.commit()' old.sqlite
"$SIM" --from-lineage old.sqlite --phylogeny old.csv || fail "export of an older database"
cut_motion() { /usr/bin/python3 -c 'import csv, sys
for r in csv.reader(open(sys.argv[1], newline="")): print(r[:-2], r[-2:] == ["", ""])' "$1"; }
[ "$(cut_motion old.csv | grep -c "False$")" = 1 ] || fail "an older database's export has motion values"
[ "$(cut_motion old.csv | sed 's/ [A-Za-z]*$//')" = "$(cut_motion phylogeny.csv | sed 's/ [A-Za-z]*$//')" ] ||
    fail "an older database's export differs in its other columns"

# ---- Continued beside the loaded file: the old ids stay, new ones follow ----
"$SIM" --load end.tdm --seed 4 --ticks 3000 --lineage more.sqlite --phylogeny more.csv --quiet 2>err.txt || fail "continued run"
[ ! -s err.txt ] || fail "continuing said: $(cat err.txt)"
# Every earlier birth is there as it was (deaths may have come since).
rows phylogeny.csv | awk '{ print $1, $2, $4, $5, $6 }' >before.txt
rows more.csv | awk '{ print $1, $2, $4, $5, $6 }' | head -n "$(wc -l <before.txt)" | cmp -s - before.txt ||
    fail "the continued lineage lost or changed earlier births"
[ "$(rows more.csv | wc -l)" -gt "$(wc -l <before.txt)" ] || fail "the continued run recorded no births"
[ "$(rows more.csv | awk '$5 != 1' | wc -l)" = 0 ] || fail "the continued lineage started another pond"

# ---- Beside an edited copy: founders, and a note ----
cp end.tdm edited.tdm && cp end.tdm.sqlite edited.tdm.sqlite
printf '\x07' | dd of=edited.tdm bs=1 seek=4 conv=notrunc 2>/dev/null
"$SIM" --load edited.tdm --ticks 0 --lineage refused.sqlite --phylogeny refused.csv --quiet 2>err.txt || fail "edited run"
grep -q "belongs to another pond" err.txt || fail "no note for the edited file: $(cat err.txt)"
[ "$(rows refused.csv | awk '$6 != "[none]"' | wc -l)" = 0 ] || fail "an edited pool file kept its parents"
[ "$(rows refused.csv | wc -l)" = "$swimbots" ] || fail "not every swimbot of the edited file is a founder"

finish_checks "lineage command line"
