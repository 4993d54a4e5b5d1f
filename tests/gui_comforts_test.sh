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

gt_share() { gt "$(plate_share "$1" "$2" "$3" "$4")" "$5"; }
lt_share() { lt "$(plate_share "$1" "$2" "$3" "$4")" "$5"; }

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

# The dark plate the comforts draw on (the time bar, the key list, tooltips, notices).
plate_share() { color_share "$1" "$2" "$3" "$4" 40 60 70; }
label_shown() { near "$(pixel 0.988 0.982)" 40 60 70; }

# --- the key list: ? shows it, ? again hides it -----------------------------
current=key-list
move_away() { xdotool mousemove --sync --window "$WID" "$(px 0.5)" "$(py 0.6)"; }
move_away
key slash
wait_until 5 "the key list" gt_share 0.35 0.3 0.65 0.7 0.5
shot key-list
key slash
wait_until 5 "the key list to go" lt_share 0.35 0.3 0.65 0.7 0.2

# --- the time bar: up at the lower edge, its buttons work, away otherwise -----
current=time-bar
BAR="0.3 0.0 0.7 0.035"
# The space key of the last step brought it up for a few seconds.
wait_until 8 "the time bar to go with the pointer away at normal speed" lt_share $BAR 0.05
xdotool mousemove --sync --window "$WID" "$(px 0.5)" "$((H - 3))"
wait_until 5 "the time bar at the lower edge" gt_share $BAR 0.4
shot time-bar
# Its left end along the row just inside its top, then the buttons at
# 3 + 22k + 11 pixels from there (the sizes at the opening size).
bar_left=$(import -window "$WID" -crop "${W}x1+0+$((H - 20))" -depth 8 txt:- |
    awk -F'[ ,:]+' '/#283C46|#2.3.4./ && !found {print $1; found = 1}')
[ -n "$bar_left" ] || die "no left end of the time bar found"
bar_button() { xdotool mousemove --sync --window "$WID" "$((bar_left + 3 + 25 * $1 + 11))" "$((H - 11))" click 1; }
bar_button 2      # faster
wait_until 5 "the faster button to show x2" label_shown
bar_button 0      # pause
sleep 0.5; shot time-bar-paused
bar_button 0      # play
bar_button 1      # slower: back to normal
move_away
wait_until 5 "the label to go at normal speed" eval '! label_shown'
wait_until 5 "the time bar to go" lt_share $BAR 0.05

# --- a tooltip after a rest on a menu button -----------------------------------
current=tooltip
xdotool mousemove --sync --window "$WID" "$(px 0.085)" "$(py 0.97)"
sleep 0.3
lt_share 0.1 0.87 0.5 0.935 0.05 || die "a tooltip before the pointer rested"
wait_until 5 "the Pool button's tooltip" gt_share 0.1 0.87 0.5 0.935 0.3
shot tooltip
move_away
wait_until 5 "the tooltip to go" lt_share 0.1 0.87 0.5 0.935 0.05

# --- W shows the whole pond; the wheel zooms in steps, a few notches span it -
current=wheel
is_whole() { awk -v a="$1" 'BEGIN{exit !(a == 8000)}'; }  # the pond's side
key equal equal equal; sleep 0.5; key w; sleep 0.3
save_to 3; s0=$(microscope_field "$DIR/pool_3.tdm" 8)
is_whole "$s0" || die "W did not show the whole pond (size $s0)"
xdotool mousemove --sync --window "$WID" "$(px 0.4)" "$(py 0.5)" click 4 click 4
sleep 0.3; save_to 3; s1=$(microscope_field "$DIR/pool_3.tdm" 8)
lt "$s1" 3000 || die "two notches of the wheel did not zoom in far (size $s1)"
xdotool mousemove --sync --window "$WID" "$(px 0.4)" "$(py 0.5)" click 4
sleep 0.3; save_to 3; s2=$(microscope_field "$DIR/pool_3.tdm" 8)
lt "$s2" "$s1" || die "a notch more did not zoom in more ($s1 -> $s2)"
xdotool mousemove --sync --window "$WID" "$(px 0.4)" "$(py 0.5)"
for _ in 1 2 3; do xdotool click 5; done
sleep 0.3; save_to 3; s3=$(microscope_field "$DIR/pool_3.tdm" 8)
is_whole "$s3" || die "three notches out did not show the whole pond again (size $s3)"

# --- F12 saves pictures that never overwrite, F11 fills the screen -----------
current=picture
key F12
wait_until 5 "the first picture" test -s "$DIR/tidemarl_picture_1.png"
[ "$(identify -format '%wx%h' "$DIR/tidemarl_picture_1.png")" = "${W}x$H" ] || die "the picture is not the window's size"
first=$(md5sum <"$DIR/tidemarl_picture_1.png")
wait_until 5 "the picture's name on screen" gt_share 0.3 0.06 0.7 0.09 0.3
key F12
wait_until 5 "the second picture" test -s "$DIR/tidemarl_picture_2.png"
[ "$(md5sum <"$DIR/tidemarl_picture_1.png")" = "$first" ] || die "the second picture changed the first"
current=fullscreen
key F11
full() { read_size; [ "${W}x$H" = 2048x1200 ]; }
wait_until 5 "fullscreen" full
key F11
opening() { read_size; [ "${W}x$H" = 598x475 ]; }
wait_until 5 "the window back at its size" opening

# --- the Pool screen: what each slot holds, Saved as, and Bring Back ----------
current=pool-screen
save_to 1
wait_until 5 "Saved as pool_1.tdm said" gt_share 0.3 0.06 0.7 0.09 0.3
open_file_screen
shot pool-slots
black() { color_share "$1" "$2" "$3" "$4" 0 0 0; }
held=$(black 0.73 0.45 0.89 0.5)       # slot 1: its tick and swimbots
empty=$(black 0.73 0.315 0.89 0.365)   # slot 4 is empty: one short word
gt "$held" "$empty" || die "slot 1 says no more than the empty slot 4 ($held, $empty)"
gt "$empty" 0.005 || die "the empty slot 4 says nothing"
BRING_BACK="0.72 0.713"
lt "$(black 0.63 0.63 0.88 0.69)" 0.005 || die "a previous pond is offered before any fresh start"
save_to 3; before_fresh=$(file_int "$DIR/pool_3.tdm" 4 I)
open_file_screen
click 0.3 0.77                          # Primordial Pool
wait_until 5 "the file screen to close" not_grey19_at $FILE_SPOT
wait_until 5 "the old pond to be kept" eval 'ls "$DIR"/previous_pool_*.tdm >/dev/null 2>&1'
open_file_screen
shot bring-back
gt "$(black 0.63 0.63 0.88 0.69)" 0.01 || die "the Pool screen does not describe the previous pond"
click $BRING_BACK
wait_until 5 "the file screen to close after Bring Back" not_grey19_at $FILE_SPOT
save_to 3; after=$(file_int "$DIR/pool_3.tdm" 4 I)
[ "$after" -ge "$before_fresh" ] || die "Bring Back did not bring the old pond back (tick $before_fresh, now $after)"

close_app
echo "gui_comforts_test: all checks passed (screenshots in $OUT)"
