#!/usr/bin/env bash
# End-to-end checks of tidemarl-sim: argument errors, repeatable runs, pool
# files, pictures, and one very long run. Usage: cli_test.sh BUILD_DIR
# TIDEMARL_LONG_TICKS sets the length of the long run (default 200000).
set -u

BUILD=$(cd "$1" && pwd)
SIM="$BUILD/tidemarl-sim"
LONG_TICKS=${TIDEMARL_LONG_TICKS:-200000}
. "$(dirname "$0")/support/script_checks.sh"
scratch_folder cli

# Width and height of a PNG, from its IHDR chunk.
png_size() {
    local signature
    signature=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
    [ "$signature" = "89504e470d0a1a0a" ] || { echo "not-a-png"; return; }
    local w h
    w=$(od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    h=$(od -An -tu1 -j20 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
    echo "${w}x${h}"
}

# ---- Bad arguments: exit 2, one line on stderr, nothing written ----
bad_cases=(
    "--seed 1000"
    "--seed -1"
    "--seed 4x"
    "--ticks -5"
    "--ticks"
    "--start sideways"
    "--criterion pretty"
    "--report 0"
    "--size 0x10"
    "--size 600"
    "--size 9000x10"
    "--size 5000x10"
    "--view 1,2"
    "--view 0,0,-3"
    "--view nan,0,100"
    "--view 0,0,100 --global-view"
    "--snapshot-every 10"
    "--snapshot-dir frames"
    "--bench-frames 0"
    "--bench-frames 5x"
    "--stress 1000"
    "--stress 0"
    "--load some.tdm --stress 10"
    "--load some.tdm --start humanoid"
    "--info some.tdm --ticks 5"
    "--frobnicate"
    "stray"
    "--seed +5"
    "--ticks 0x10"
    "--report 1e3"
    "--size 0x0"
    "--size +600x500"
    "--view 0x1p3,0,100"
    "--view 0,0,0"
    "--view inf,0,100"
    "--view +1,0,100"
)
for args in "${bad_cases[@]}"; do
    rm -rf bad && mkdir bad && cd bad || exit 1
    # shellcheck disable=SC2086
    "$SIM" --csv out.csv --save out.tdm --snapshot out.png $args >../out.txt 2>../err.txt
    rc=$?
    cd ..
    [ "$rc" -eq 2 ] || fail "'$args' exited $rc, not 2"
    [ "$(wc -l <err.txt)" -eq 1 ] || fail "'$args' did not give exactly one line of error: $(cat err.txt)"
    [ ! -s out.txt ] || fail "'$args' wrote to stdout"
    [ -z "$(ls -A bad)" ] || fail "'$args' wrote files: $(ls -A bad)"
done
# Values the shell would split: a leading blank is no number either.
for value in " 5" "5 " ""; do
    "$SIM" --seed "$value" --ticks 1 >/dev/null 2>&1
    [ $? -eq 2 ] || fail "--seed '$value' was taken"
done

# An option the tool does not know is called that, with or without a value.
for args in "--foo" "--foo 3" "--seed 1 --foo"; do
    # shellcheck disable=SC2086
    "$SIM" $args 2>&1 | grep -q "unknown option '--foo'" || fail "'$args' is not called an unknown option"
done

"$SIM" --help >help.txt || fail "--help failed"
grep -q -- "--stress" help.txt && grep -qi "benchmarks only" help.txt || fail "--help does not document --stress as for benchmarks"
grep -q -- "--snapshot-every" help.txt && grep -q "different course" help.txt || fail "--help does not warn that frames change the run"

# ---- The same seed gives the same run; different seeds differ ----
"$SIM" --seed 11 --ticks 3000 --csv a.csv --quiet || fail "seed 11 run failed"
"$SIM" --seed 11 --ticks 3000 --csv b.csv --quiet || fail "second seed 11 run failed"
"$SIM" --seed 12 --ticks 3000 --csv c.csv --quiet || fail "seed 12 run failed"
cmp -s a.csv b.csv || fail "two runs of seed 11 wrote different CSV"
cmp -s a.csv c.csv && fail "seeds 11 and 12 wrote the same CSV"
[ "$(head -1 a.csv)" = "tick,food_count,swimbot_count,mean_efficiency,food_energy,mean_offspring,swimbot_energy,pond_energy,total_energy" ] ||
    fail "CSV header: $(head -1 a.csv)"
[ "$(wc -l <a.csv)" -eq 31 ] || fail "3000 ticks should give 30 samples, got $(($(wc -l <a.csv) - 1))"
[ "$(sed -n 2p a.csv | cut -d, -f1)" = "100" ] || fail "first sample not at tick 100"

# A seed chosen from the clock is printed and repeats the run.
"$SIM" --ticks 500 --csv d.csv >d.txt || fail "run without --seed failed"
seed=$(sed -n 's/^seed \([0-9]*\)$/\1/p' d.txt)
[ -n "$seed" ] || fail "the chosen seed was not printed"
"$SIM" --seed "$seed" --ticks 500 --csv e.csv --quiet
cmp -s d.csv e.csv || fail "--seed $seed did not repeat the run that printed it"

# A final snapshot does not change the run before it.
"$SIM" --seed 11 --ticks 3000 --csv f.csv --snapshot f.png --quiet || fail "run with snapshot failed"
cmp -s a.csv f.csv || fail "a final --snapshot changed the run"

# The lanes' check runs the one-at-a-time course and finds nothing, or is
# refused, saying why, where the processor has no lanes.
"$SIM" --seed 11 --ticks 3000 --csv h.csv --check-lanes --quiet 2>h_err.txt
case $? in
0) cmp -s a.csv h.csv && [ ! -s h_err.txt ] || fail "--check-lanes changed the run: $(cat h_err.txt)" ;;
2) grep -q "no vector lanes" h_err.txt && [ ! -e h.csv ] || fail "--check-lanes refused unclearly: $(cat h_err.txt)" ;;
*) fail "--check-lanes stopped: $(cat h_err.txt)" ;;
esac

# The criterion is applied and reported.
"$SIM" --seed 3 --ticks 200 --report 100 --criterion short >r.txt || fail "--criterion run failed"
[ "$(grep -c '^tick .* criterion short$' r.txt)" -eq 2 ] || fail "report lines: $(cat r.txt)"
"$SIM" --seed 3 --ticks 200 --csv g.csv --criterion short --quiet
cmp -s a.csv g.csv && fail "--criterion changed nothing"

# ---- Pool files: save, info, load continues the tick ----
"$SIM" --seed 5 --ticks 400 --save p.tdm --quiet || fail "--save run failed"
"$SIM" --info p.tdm >info.txt || fail "--info of a saved pond failed"
grep -q '^tick: 400$' info.txt || fail "--info: $(cat info.txt)"
grep -q '^version: 3$' info.txt || fail "--info shows no version 3"
"$SIM" --load p.tdm --ticks 250 --save q.tdm --csv q.csv --quiet || fail "--load run failed"
"$SIM" --info q.tdm | grep -q '^tick: 650$' || fail "a loaded pond did not continue its tick"
[ "$(sed -n 2p q.csv | cut -d, -f1)" = "500" ] || fail "first sample after the load not at tick 500"
"$SIM" --load p.tdm --criterion hyper --ticks 0 --save h.tdm --quiet
# Under --quiet a seed from the clock is still told (on stderr), so the run repeats.
"$SIM" --load p.tdm --ticks 500 --csv qd.csv --quiet >qd.txt 2>qd_err.txt || fail "quiet run from the clock failed"
seed=$(sed -n 's/^tidemarl-sim: seed \([0-9]*\) (chosen from the clock)$/\1/p' qd_err.txt)
[ -n "$seed" ] && [ ! -s qd.txt ] || fail "a quiet run did not tell its seed on stderr alone: $(cat qd.txt qd_err.txt)"
"$SIM" --load p.tdm --seed "${seed:-0}" --ticks 500 --csv qe.csv --quiet 2>qe_err.txt
cmp -s qd.csv qe.csv && [ ! -s qe_err.txt ] || fail "--seed ${seed:-?} did not repeat the quiet run silently"
"$SIM" --info h.tdm | grep -q '^criterion: hyper$' || fail "--criterion after --load not saved"

"$SIM" --info missing.tdm >m.txt
[ $? -eq 1 ] || fail "--info of a missing file did not exit 1"
grep -q "missing" m.txt || fail "--info of a missing file: $(cat m.txt)"
head -c 1000 p.tdm >short.tdm
"$SIM" --info short.tdm >s.txt
[ $? -eq 1 ] && grep -q "damaged" s.txt || fail "--info of a truncated file: $(cat s.txt)"
printf '\002\000\000\000' >old.tdm
"$SIM" --info old.tdm | grep -q "version 2" || fail "--info of a version 2 file"
"$SIM" --load short.tdm --save never.tdm --quiet 2>load_err.txt
[ $? -eq 1 ] || fail "--load of a damaged file did not exit 1"
[ ! -e never.tdm ] || fail "a failed --load still saved"

# Not regular files: a FIFO is neither waited on nor read, a device is not
# replaced by a save. A stress pond breaks the energy budget, so it is refused.
mkfifo fifo.tdm
timeout 20 "$SIM" --info fifo.tdm >f.txt
[ $? -eq 1 ] || fail "--info of a FIFO did not exit 1 at once"
timeout 20 "$SIM" --load fifo.tdm --ticks 1 --quiet 2>/dev/null
[ $? -eq 1 ] || fail "--load of a FIFO did not exit 1 at once"
"$SIM" --seed 5 --ticks 1 --save /dev/null --quiet 2>dev_err.txt
[ $? -eq 1 ] && [ -c /dev/null ] && grep -q "not a regular file" dev_err.txt ||
    fail "--save onto a device: $(cat dev_err.txt)"
"$SIM" --seed 5 --stress 300 --ticks 10 --save stress.tdm --quiet || fail "--stress --save failed"
"$SIM" --info stress.tdm | grep -q "damaged: the world holds" || fail "a stress pond was not refused"

# Outputs are checked before the first tick; the --load file is no output.
"$SIM" --load p.tdm --csv p.tdm --ticks 10 --quiet 2>/dev/null
[ $? -eq 2 ] && "$SIM" --info p.tdm >/dev/null || fail "--csv onto the --load file was not refused"
# Two outputs that are one file, also under other names, are refused (status 2).
mkdir -p sub
clashes=(
    "--csv x --save x"
    "--csv s --traits s"
    "--snapshot y --plot y"
    "--csv ./z --traits sub/../z"
    "--snapshot-every 10 --snapshot-dir fr --save fr"
    "--plot p2.tdm --load p.tdm"
)
ln -s p.tdm p2.tdm
ln -s ../w sub/w_link
for args in "${clashes[@]}" "--csv w --save sub/w_link"; do
    # shellcheck disable=SC2086
    timeout 20 "$SIM" --seed 1 --ticks 100000000 $args --quiet 2>clash_err.txt
    [ $? -eq 2 ] && [ "$(wc -l <clash_err.txt)" -eq 1 ] || fail "'$args' was not refused as one file: $(cat clash_err.txt)"
    [ ! -e x ] && [ ! -e s ] && [ ! -e y ] && [ ! -e z ] && [ ! -e fr ] && [ ! -e w ] || fail "'$args' wrote a file"
done
"$SIM" --info p.tdm >/dev/null || fail "a refused clash touched the --load file"
"$SIM" --seed 1 --ticks 100 --csv /dev/null --traits /dev/null --quiet || fail "two outputs to one device were refused"
# What would fail only at the end: a link into a missing folder, a name
# longer than the folder allows.
ln -s no_such/x.tdm dangling.tdm
long_name=$(printf 'n%.0s' $(seq 300)).tdm
for output in "--csv no_such/x.csv" "--save no_such/x.tdm" "--snapshot no_such/x.png" "--save ." \
    "--snapshot-every 10 --snapshot-dir p.tdm" "--save dangling.tdm" "--plot dangling.tdm" \
    "--save $long_name" "--snapshot $long_name"; do
    # shellcheck disable=SC2086
    timeout 20 "$SIM" --seed 1 --ticks 100000000 $output --quiet 2>/dev/null
    [ $? -eq 1 ] || fail "'${output:0:40}' was not refused before the run"
done
# A sticky folder lets only a file's owner replace it (root may always).
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
chmod 755 "$WORK"
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && as_nobody "$SIM" --help >/dev/null 2>&1; then
    mkdir -m 1777 sticky && : >sticky/theirs.tdm && chmod 666 sticky/theirs.tdm
    as_nobody timeout 20 "$SIM" --seed 1 --ticks 100000000 --save sticky/theirs.tdm --quiet 2>sticky_err.txt
    [ $? -eq 1 ] && grep -q "only a file's owner" sticky_err.txt ||
        fail "a save the sticky folder forbids was not refused before the run: $(cat sticky_err.txt)"
fi

# A stop by SIGTERM or SIGINT comes after a whole tick: the pond is saved at
# that tick, the rows are whole, and the program ends by the signal.
set -m  # background runs keep SIGINT
for signal in TERM INT; do
    rm -f stop.tdm stop.csv
    "$SIM" --seed 3 --ticks 100000000 --csv stop.csv --traits stop_traits.csv --save stop.tdm --quiet 2>stop_err.txt &
    pid=$!
    for _ in $(seq 100); do [ -f stop.csv ] && [ "$(wc -l <stop.csv)" -gt 3 ] && break; sleep 0.1; done
    kill -s "$signal" "$pid"
    { wait "$pid"; rc=$?; } 2>/dev/null
    [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $rc"
    tick=$(sed -n 's/^tidemarl-sim: stopped by signal [0-9]* after tick \([0-9]*\); the pond is saved$/\1/p' stop_err.txt)
    "$SIM" --info stop.tdm 2>/dev/null | grep -qx "tick: ${tick:-none}" || fail "SIG$signal: no pond saved at the tick told: $(cat stop_err.txt)"
    last=$(tail -1 stop.csv | cut -d, -f1)
    [ "$last" = "$(tail -1 stop_traits.csv | cut -d, -f1)" ] && [ $((${tick:-0} - last)) -ge 0 ] && [ $((${tick:-0} - last)) -lt 100 ] &&
        awk -F, 'NF != 9 { exit 1 }' stop.csv || fail "SIG$signal: the rows do not end whole at the last sample"
done
set +m
# A closed pipe on standard output ends the run like any failed write.
"$SIM" --seed 3 --ticks 100000000 --report 100 --save pipe.tdm 2>pipe_err.txt | head -1 >/dev/null
[ "${PIPESTATUS[0]}" -eq 1 ] && grep -q "could not write to standard output" pipe_err.txt ||
    fail "a closed pipe: status ${PIPESTATUS[0]}, $(cat pipe_err.txt)"
"$SIM" --info pipe.tdm >/dev/null 2>&1 || fail "a closed pipe lost the --save pond"
# A write that fails mid-run (here the file size limit, as a full disk would)
# ends the run with status 1 and leaves only whole rows.
(ulimit -f 4; "$SIM" --seed 1 --ticks 100000 --csv limited.csv --quiet 2>limit_err.txt)
[ $? -eq 1 ] && grep -q "could not write to 'limited.csv' at tick" limit_err.txt || fail "a failed CSV write: $(cat limit_err.txt)"
[ "$(tail -c 1 limited.csv | od -An -c | tr -d ' ')" = '\n' ] && awk -F, 'NF != 9 { exit 1 }' limited.csv ||
    fail "the CSV was cut inside a row"
"$SIM" --help >/dev/full 2>/dev/null
[ $? -eq 1 ] || fail "a failed write to standard output gave status 0"
# A pond whose one swimbot is about to die of old age: the report and the
# summary say that the pond is empty.
python3 - p.tdm last.tdm <<'PY'
import struct, sys
f = open(sys.argv[1], "rb").read()
at, first = 16, None
for s in range(1000):
    if struct.unpack_from("<i", f, at)[0]:
        if first is None: first = at + 4
        at += 1844
    else:
        at += 4
food_count = at
at += 4
for b in range(2000):
    at += 44 if struct.unpack_from("<i", f, at)[0] else 4
tail = f[at:]
one = bytearray(f[first:first + 1840])
struct.pack_into("<I", one, 0, 39995)
energy = struct.unpack_from("<f", one, 48)[0]
out = bytearray(f[:16])
struct.pack_into("<i", out, 12, 1)
out += struct.pack("<i", 1) + one + struct.pack("<i", 0) * 999
out += struct.pack("<i", 0) * 2001
tail = bytearray(tail)
struct.pack_into("<f", tail, 4, 70000.0 - energy)
open(sys.argv[2], "wb").write(out + tail)
PY
"$SIM" --load last.tdm --ticks 300 --traits last_traits.csv >last.txt || fail "the last swimbot's pond did not run: $(cat last.txt)"
awk -F, 'NR == 1 { width = NF } NF != width { exit 1 } END { exit NR < 3 }' last_traits.csv ||
    fail "an empty pond's traits rows are not as wide as the header: $(cat last_traits.csv)"
grep -q '^tick [0-9]*: the last swimbot died; the pond is empty$' last.txt && grep -q '^the pond is empty' last.txt ||
    fail "the end of the population was not said: $(cat last.txt)"

# ---- Pictures ----
"$SIM" --seed 2 --ticks 50 --snapshot s.png --size 320x240 --quiet || fail "--snapshot failed"
[ "$(png_size s.png)" = "320x240" ] || fail "--snapshot size: $(png_size s.png)"
"$SIM" --seed 2 --ticks 50 --snapshot v.png --view 100,-200,400 --quiet || fail "--view snapshot failed"
"$SIM" --seed 2 --ticks 50 --snapshot w.png --global-view --quiet || fail "--global-view snapshot failed"
[ "$(png_size w.png)" = "600x500" ] || fail "default picture size: $(png_size w.png)"
cmp -s v.png w.png && fail "--view and --global-view drew the same picture"
"$SIM" --seed 2 --ticks 30 --snapshot-every 10 --snapshot-dir frames --quiet || fail "time-lapse failed"
[ "$(ls frames | tr '\n' ' ')" = "frame_000001.png frame_000002.png frame_000003.png " ] ||
    fail "time-lapse frames: $(ls frames)"
"$SIM" --font-sheet font.png --size 640x480 || fail "--font-sheet failed"
[ "$(png_size font.png)" = "640x480" ] || fail "font sheet size: $(png_size font.png)"
"$SIM" --seed 2 --ticks 1 --snapshot /nonexistent/dir/x.png --quiet 2>/dev/null
[ $? -eq 1 ] || fail "an unwritable snapshot did not exit 1"

# Pictures are written as pool files are: a link stays a link, a FIFO is
# written in place, and a write that fails keeps the old file and leaves no
# temporary; nothing the tool did not make is ever removed.
printf old >real.png
ln -s real.png link.png
"$SIM" --seed 2 --ticks 5 --snapshot link.png --size 64x48 --quiet || fail "--snapshot through a link failed"
[ -L link.png ] && [ "$(png_size real.png)" = "64x48" ] || fail "--snapshot did not write through its link"
mkfifo pipe.png
cat pipe.png >from_pipe.png &
reader=$!
"$SIM" --seed 2 --ticks 5 --snapshot pipe.png --size 64x48 --quiet || fail "--snapshot into a FIFO failed"
: <>pipe.png  # a writer that leaves at once, so the reader ends even if the tool never wrote
wait $reader
[ -p pipe.png ] && [ "$(png_size from_pipe.png)" = "64x48" ] || fail "--snapshot into a FIFO: $(ls -l pipe.png)"
mkdir full
for output in "--snapshot full/s.png" "--plot full/s.png"; do
    printf old >full/s.png
    (trap '' XFSZ; ulimit -f 1; "$SIM" --seed 2 --ticks 5 $output --size 800x600 --quiet 2>/dev/null)
    status=$?
    [ $status -eq 1 ] && [ "$(cat full/s.png)" = old ] && [ "$(ls -A full)" = s.png ] ||
        fail "a failed $output: status $status, left $(ls -A full | tr '\n' ' ')"
done
chmod 444 full/s.png
"$SIM" --seed 2 --ticks 5 --snapshot full/s.png --quiet 2>protected.txt
[ $? -eq 1 ] && [ "$(cat full/s.png)" = old ] && grep -q "write-protected" protected.txt ||
    fail "a write-protected picture was replaced: $(cat protected.txt)"

# ---- Starts and the benchmark ----
for kind in designer humanoid; do
    "$SIM" --seed 4 --start $kind --ticks 300 >k.txt || fail "--start $kind failed"
    grep -q '^done: 300 ticks run, tick 300; ' k.txt || fail "--start $kind summary: $(cat k.txt)"
done
"$SIM" --seed 4 --stress 999 --ticks 20 --bench >bench.txt || fail "--stress run failed"
grep -q '^bench: 20 ticks in .* ticks per second, .* microseconds per tick' bench.txt || fail "bench line: $(cat bench.txt)"
swimmers=$(sed -n 's/^done: .*; \([0-9]*\) swimbots,.*/\1/p' bench.txt)
[ -n "$swimmers" ] && [ "$swimmers" -ge 990 ] || fail "--stress 999 left $swimmers swimbots"
"$SIM" --seed 4 --ticks 20 --bench --quiet >quiet_bench.txt || fail "--bench --quiet run failed"
grep -q '^bench: 20 ticks' quiet_bench.txt || fail "--quiet hid the bench line: $(cat quiet_bench.txt)"
# Frames are timed after the ticks, and leave the pond saveable.
"$SIM" --seed 4 --ticks 10 --bench-frames 20 --global-view --size 64x48 --save drawn.tdm >frames.txt ||
    fail "--bench-frames run failed"
grep -q '^bench-frames: 20 frames at 64x48, whole pool: [0-9.]* ms per frame' frames.txt ||
    fail "bench-frames line: $(cat frames.txt)"
"$SIM" --info drawn.tdm >/dev/null || fail "the pond after --bench-frames does not load"

# ---- A very long run: generations come and go, the energy budget holds ----
"$SIM" --seed 42 --ticks "$LONG_TICKS" --csv long.csv >long.txt || fail "long run failed"
births=$(sed -n 's/^done: .*; \([0-9]*\) births, \([0-9]*\) deaths;.*/\1/p' long.txt)
deaths=$(sed -n 's/^done: .*; \([0-9]*\) births, \([0-9]*\) deaths;.*/\2/p' long.txt)
alive=$(sed -n 's/^done: .*; \([0-9]*\) swimbots,.*/\1/p' long.txt)
[ "${births:-0}" -gt 200 ] && [ "${deaths:-0}" -gt 200 ] && [ "${alive:-0}" -gt 0 ] ||
    fail "long run: births ${births:-?}, deaths ${deaths:-?}, alive ${alive:-?}"
# Each sample is taken before the correction that puts the world back at
# 70000, so it shows the float rounding of 100 ticks of swimming costs (a few
# units with the pond near 50000); a lost or doubled food bit would be 50.
awk -F, -v ticks="$LONG_TICKS" '
    NR > 1 {
        rows++
        if ($9 < 69975 || $9 > 70025) { print "total energy " $9 " at tick " $1; bad = 1 }
        parts = $5 + $7 + $8 - $9
        if (parts < -0.5 || parts > 0.5) { print "parts do not add up at tick " $1; bad = 1 }
    }
    END {
        if (rows != int(ticks / 100)) { print rows " samples"; bad = 1 }
        exit bad
    }' long.csv || fail "long run CSV breaks the energy budget"

finish_checks "all tidemarl-sim checks"
