#!/usr/bin/env bash
# The desktop program's comforts in a real window under Xvfb: what a new user
# finds in the first hour. Screenshots are kept in BUILD/gui-comforts-artifacts.
# Usage: gui_comforts_test.sh BUILD_DIR
set -euo pipefail

BUILD=$(cd "${1:?usage: gui_comforts_test.sh BUILD_DIR}" && pwd)
APP="$BUILD/tidemarl"
OUT="$BUILD/gui-comforts-artifacts"
rm -rf "$OUT"; mkdir -p "$OUT"
WORK=$(mktemp -d)
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

. "$(dirname "$0")/support/window_test.sh"

# --- without a display the program says so and ends at once -----------------
current=no-display
start=$SECONDS
rc=0
( cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$APP" ) >"$OUT/app.log" 2>&1 || rc=$?
[ "$rc" = 1 ] || die "without a display the program ended with $rc, not 1"
[ $((SECONDS - start)) -le 5 ] || die "without a display the program took $((SECONDS - start)) s to end"
grep -q "no display" "$OUT/app.log" || die "without a display the program did not say why"
[ ! -e "$WORK/recent_pool_version_3.tdm" ] || die "without a display the program still kept a pond"

export SDL_VIDEODRIVER=x11
start_x_session "$OUT" 2048x1200x24 || die "no display"
DIR="$WORK/pond"; mkdir -p "$DIR"
start_app "$DIR"
click 0.7 0.6   # the title away

# --- a click on a criterion's label ticks it ---------------------------------
current=mate-label
click $LOVE; wait_until 5 "the mate screen" grey19_at $MATE_SPOT; settle
click 0.59 0.452           # the word "Short", right of its box
click 0.80 0.245           # OK
wait_until 5 "mate screen to close" not_grey19_at $MATE_SPOT
save_to 1
[ "$(file_int "$DIR/pool_1.tdm" 8 i)" = 9 ] || die "a click on the label Short made the criterion $(file_int "$DIR/pool_1.tdm" 8 i), not 9"

# --- paused means still: the view comes to rest soon after a pause ----------
current=paused-still
key space
sleep 2
save_to 2; a=$(microscope_field "$DIR/pool_2.tdm" 16); b=$(microscope_field "$DIR/pool_2.tdm" 8)
sleep 2
save_to 2; c=$(microscope_field "$DIR/pool_2.tdm" 16); d=$(microscope_field "$DIR/pool_2.tdm" 8)
[ "$a $b" = "$c $d" ] || die "the paused view still moves ($a, $b -> $c, $d)"
key equal equal equal; sleep 1
save_to 2; e=$(microscope_field "$DIR/pool_2.tdm" 8)
lt "$e" "$d" || die "zoom keys do nothing while paused ($d -> $e)"
key space

close_app
echo "gui_comforts_test: all checks passed (screenshots in $OUT)"
