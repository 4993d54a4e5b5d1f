#!/usr/bin/env bash
# End-to-end tests of the desktop program in a real window under Xvfb: real
# clicks, drags and keys through xdotool, and checks of what a person would
# see (screenshot pixels) and of the files on disk.
set -euo pipefail

BUILD=$(cd "${1:?usage: gui_test.sh BUILD_DIR}" && pwd)
APP="$BUILD/tidemarl"
OUT="$BUILD/gui-artifacts"
rm -rf "$OUT"; mkdir -p "$OUT"
WORK=$(mktemp -d)
export SDL_VIDEODRIVER=x11
# Leaks inside the X11 and GL libraries are not ours; keep the other checks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

. "$(dirname "$0")/support/window_test.sh"

# --- the display ------------------------------------------------------------
start_x_session "$OUT" 2048x1200x24 || die "no display"

# --- helpers (tests/support/window_test.sh has the common ones) -----------
# Share of bright pixels in a frame rectangle (x1 y1 x2 y2, y upwards).
bright_share() {
    local x1 y1 x2 y2
    x1=$(px "$1"); y1=$(py "$4"); x2=$(px "$3"); y2=$(py "$2")
    import -window "$WID" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" -depth 8 png:- |
        convert - -colorspace gray -threshold 62% -format '%[fx:mean]' info:
}
# The look of a screen at the size the window opens with, pinned: a crop of
# its panel (frame rectangle x1 y1 x2 y2 of the shot just taken) must match
# tests/gui_reference/NAME.png, with the tolerance of the 5-5-5 colours.
# GUI_WRITE_REFERENCES=1 writes the crops there instead, for a change of look
# that an issue asks for.
REFERENCES="$(cd "$(dirname "$0")" && pwd)/gui_reference"
REFERENCE_SIZE=598x475
same_as_reference() {  # same_as_reference SHOT NAME x1 y1 x2 y2
    local x1 y1 x2 y2 crop="$OUT/$2-crop.png" want="$REFERENCES/$2.png" diff
    x1=$(px "$3"); y1=$(py "$6"); x2=$(px "$5"); y2=$(py "$4")
    convert "$OUT/$1.png" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage "$crop"
    if [ "${GUI_WRITE_REFERENCES:-}" = 1 ]; then cp "$crop" "$want"; return; fi
    [ "${W}x$H" = "$REFERENCE_SIZE" ] || die "the window opened at ${W}x$H; the references are for $REFERENCE_SIZE"
    diff=$(compare -fuzz 4% -metric AE "$crop" "$want" "$OUT/$2-diff.png" 2>&1 || true)
    [ "${diff%% *}" = 0 ] || die "the $2 panel looks different from tests/gui_reference/$2.png ($diff pixels; see $2-diff.png)"
}
# Height in pixels of the dark text in a frame rectangle of the window.
text_height() {
    local x1 y1 x2 y2
    x1=$(px "$1"); y1=$(py "$4"); x2=$(px "$3"); y2=$(py "$2")
    import -window "$WID" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" -depth 8 png:- |
        convert - -fill white -fuzz 4% +opaque black -trim -format '%h' info:
}

# --- 1. first start: the title over a living pond; a click hides it ---------
current=first-start
DIR="$WORK/pond"; mkdir -p "$DIR"
start_app "$DIR"
shot title
title_bright=$(bright_share 0.1 0.45 0.6 0.9)
gt "$title_bright" 0.01 || die "no title text over the pond (bright share $title_bright)"
sleep 1; shot title-later
moved=$(compare -metric AE "$OUT/title.png" "$OUT/title-later.png" null: 2>&1 || true)
gt "${moved%% *}" 0 || die "the pond does not move"
click 0.7 0.6
# Swimbots crossing the title's area add bright pixels of their own.
title_hidden() { lt "$(bright_share 0.1 0.45 0.6 0.9)" "$(awk -v t="$title_bright" 'BEGIN{print t/2}')"; }
wait_until 5 "a click to hide the title (bright share $title_bright before)" title_hidden

# --- 2. each menu button opens its screen, and its own button closes it ----
current=menus
open_file_screen; shot file-screen; click $FILE_CANCEL; wait_until 5 "file screen to close" not_grey19_at $FILE_SPOT
click $LOVE; wait_until 5 "the mate screen" grey19_at $MATE_SPOT; settle; shot mate-screen
same_as_reference mate-screen mate 0.11 0.21 0.89 0.79
click 0.80 0.245; wait_until 5 "mate screen to close" not_grey19_at $MATE_SPOT
click $STATS; wait_until 5 "the stats screen" grey19_at $STATS_SPOT; settle; sleep 0.5; shot stats-screen
click 0.19 0.135; wait_until 5 "stats screen to close" not_grey19_at $STATS_SPOT
click $INFO; wait_until 5 "the help screen" grey20_at $HELP_SPOT; settle; shot help-screen
same_as_reference help-screen help-page-1 0.16 0.11 0.84 0.89
help_text_height=$(text_height 0.17 0.79 0.5 0.87)   # the line "page  1 of 27"
click 0.248 0.143; wait_until 5 "help screen to close" not_grey20_at $HELP_SPOT
click $VIEW; wait_until 5 "the view screen" grey19_at $VIEW_SPOT; settle; shot view-screen
same_as_reference view-screen view 0.21 0.11 0.79 0.89
click 0.298 0.143; wait_until 5 "view screen to close" not_grey19_at $VIEW_SPOT

# --- 3. Escape closes everything and hides the view controls ---------------
current=escape
face=$(pixel $VIEW_FACE)
open_file_screen
key Escape
wait_until 5 "Escape to close the file screen" not_grey19_at $FILE_SPOT
sleep 0.3
hidden() { ! near "$(pixel $VIEW_FACE)" $face; }
wait_until 5 "the view controls to hide" hidden
open_file_screen; click $FILE_CANCEL
shown() { near "$(pixel $VIEW_FACE)" $face; }
wait_until 5 "the view controls to come back" shown

# --- 4. the mate screen changes what the swimbots court by ------------------
current=mate-criterion
click $LOVE; wait_until 5 "the mate screen" grey19_at $MATE_SPOT; settle
click 0.523 0.452          # "Short"
click 0.80 0.245           # OK
wait_until 5 "mate screen to close" not_grey19_at $MATE_SPOT
save_to 1
[ "$(file_int "$DIR/pool_1.tdm" 8 i)" = 9 ] || die "criterion in pool_1.tdm is $(file_int "$DIR/pool_1.tdm" 8 i), not short (9)"
swimbots=$(file_int "$DIR/pool_1.tdm" 12 i)
size=$(stat -c %s "$DIR/pool_1.tdm")
food=$(( (size - 44216 - 1840 * swimbots) / 40 ))
[ $((44216 + 1840 * swimbots + 40 * food)) -eq "$size" ] || die "pool_1.tdm has an impossible size $size"

# --- 5. load pool_1.tdm; a missing file shows its message ------------------
current=load
open_file_screen
click $(load_box 1); click $FILE_OK
wait_until 5 "the file screen to close after loading" not_grey19_at $FILE_SPOT
open_file_screen
click $(load_box 2); click $FILE_OK
# A loaded machine may take a while to run the load: wait for the message.
missing_message() { gt "$(color_share 0.39 0.25 0.88 0.33 0 0 0)" 0.01; }
wait_until 20 "the missing-file message" missing_message
grey19_at $FILE_SPOT || die "the file screen closed although pool_2.tdm is missing"
shot missing-file
# Beside OK, the file screen showed nothing before; now it shows the message.
message_area() {
    convert "$OUT/$1.png" -crop "$(( $(px 0.88) - $(px 0.39) ))x$(( $(py 0.25) - $(py 0.33) ))+$(px 0.39)+$(py 0.33)" \
        +repage "$OUT/$1-message.png"
}
message_area file-screen; message_area missing-file
# compare exits 1 when the pictures differ, which is what is wanted here.
changed=$(compare -metric AE "$OUT/file-screen-message.png" "$OUT/missing-file-message.png" null: 2>&1 || true)
changed=${changed%% *}
gt "${changed:-0}" 100 || die "the missing-file message is not drawn beside OK ($changed pixels differ)"
click $FILE_CANCEL; wait_until 5 "file screen to close" not_grey19_at $FILE_SPOT

# --- 6. help pages forward and back, with buttons and keys -----------------
current=help
HELP_TEXT="0.17 0.2 0.83 0.82"
help_crop() { local x1 y1 x2 y2; x1=$(px 0.17); y1=$(py 0.82); x2=$(px 0.83); y2=$(py 0.2)
    import -window "$WID" -crop "$((x2-x1))x$((y2-y1))+$x1+$y1" -depth 8 "$OUT/$1.png"; }
same() { [ "$(compare -metric AE "$OUT/$1.png" "$OUT/$2.png" null: 2>&1 | awk '{print $1}')" = 0 ]; }
click $INFO; wait_until 5 "the help screen" grey20_at $HELP_SPOT; settle; sleep 0.3
help_crop page1
click 0.717 0.143; sleep 0.3; help_crop page2          # "Next Page"
same page1 page2 && die "Next Page did not turn the page"
key Next; sleep 0.3; help_crop page3
same page2 page3 && die "Page Down did not turn the page"
key Prior; sleep 0.3; help_crop page2-again
same page2 page2-again || die "Page Up did not go back to the previous page"
click 0.479 0.143; sleep 0.3; help_crop page1-again     # "Last Page"
same page1 page1-again || die "Last Page did not go back to the first page"
click 0.248 0.143; wait_until 5 "help screen to close" not_grey20_at $HELP_SPOT

# --- 7. the view moves: arrows, zoom keys and buttons, dragging water ------
current=view
click $VIEW; wait_until 5 "the view screen" grey19_at $VIEW_SPOT; settle
click 0.40 0.775           # "View the Whole Pool": autotracking off
wait_until 5 "view screen to close" not_grey19_at $VIEW_SPOT
for _ in 1 2 3 4 5 6 7 8; do key equal; done
sleep 0.3; save_to 3
size0=$(microscope_field "$DIR/pool_3.tdm" 8); x0=$(microscope_field "$DIR/pool_3.tdm" 16); y0=$(microscope_field "$DIR/pool_3.tdm" 20)
lt "$size0" 8000 || die "the zoom keys did not zoom in (size $size0)"
for _ in 1 2 3 4 5; do key Right; done
sleep 0.3; save_to 3
x1=$(microscope_field "$DIR/pool_3.tdm" 16)
gt "$x1" "$x0" || die "the right arrow key did not move the view right ($x0 -> $x1)"
xdotool mousemove --sync --window "$WID" "$(px 0.87)" "$(py 0.10)" mousedown 1; sleep 0.6; xdotool mouseup 1
sleep 0.3; save_to 3
size1=$(microscope_field "$DIR/pool_3.tdm" 8)
lt "$size1" "$size0" || die "holding the zoom-in button did not zoom in ($size0 -> $size1)"
xdotool mousemove --sync --window "$WID" "$(px 0.87)" "$(py 0.18)" mousedown 1; sleep 0.6; xdotool mouseup 1
sleep 0.3; save_to 3
x2=$(microscope_field "$DIR/pool_3.tdm" 16)
lt "$x2" "$x1" || die "holding the left arrow button did not move the view left ($x1 -> $x2)"
y_before=$(microscope_field "$DIR/pool_3.tdm" 20)
# A press that happens to land on a swimbot picks it up instead of dragging
# the water, and a loaded machine may take several ticks to see the press:
# drag slowly, and again at other columns, until the view moves.
drag_column=0
dragged_the_view() {
    local columns=(0.6 0.45 0.3 0.7 0.2) column
    column=${columns[$((drag_column % ${#columns[@]}))]}
    drag_column=$((drag_column + 1))
    xdotool mousemove --sync --window "$WID" "$(px $column)" "$(py 0.35)" mousedown 1
    sleep 0.2
    for f in 0.4 0.45 0.5 0.55 0.6 0.65; do
        xdotool mousemove --sync --window "$WID" "$(px $column)" "$(py $f)"; sleep 0.15
    done
    xdotool mouseup 1
    save_to 3
    y_after=$(microscope_field "$DIR/pool_3.tdm" 20)
    [ "$y_after" != "$y_before" ]
}
y_after=$y_before
wait_until 90 "dragging the water to move the view" dragged_the_view
[ "$y_after" != "$y_before" ] || die "dragging the water did not move the view"

# --- 8. resizing keeps drawing at the new size -----------------------------
current=resize
xdotool windowsize --sync "$WID" 800 300
sleep 0.5; read_size
[ "$W" = 800 ] && [ "$H" = 300 ] || die "window is ${W}x$H after resize"
wait_until 5 "the view controls at the new size" shown
shot resized
[ "$(identify -format '%wx%h' "$OUT/resized.png")" = 800x300 ] || die "screenshot is not 800x300"

# --- 8b. the mate screen's tick is the criterion in force after a resize ------
current=mate-after-resize
key l                      # applies the mate screen's choice: must still be short
xdotool windowsize --sync "$WID" 598 475; sleep 0.5; read_size
click $LOVE; wait_until 5 "the mate screen" grey19_at $MATE_SPOT; settle; shot mate-after-resize
# Black of the mark in the box of "Short", none in the box of "Similar color".
short_mark=$(color_share 0.505 0.44 0.545 0.475 0 0 0)
similar_mark=$(color_share 0.133 0.593 0.17 0.628 0 0 0)
gt "$short_mark" 0.02 || die "the mate screen does not tick Short after a resize ($short_mark)"
lt "$similar_mark" 0.001 || die "the mate screen ticks Similar color after a resize ($similar_mark)"
click 0.80 0.245; wait_until 5 "mate screen to close" not_grey19_at $MATE_SPOT
save_to 2
[ "$(file_int "$DIR/pool_2.tdm" 8 i)" = 9 ] || die "L after a resize changed the criterion to $(file_int "$DIR/pool_2.tdm" 8 i)"

# --- 8c. text grows with the window --------------------------------------
current=large
xdotool windowsize --sync "$WID" 1920 1080; sleep 0.5; read_size
[ "$W" = 1920 ] && [ "$H" = 1080 ] || die "window is ${W}x$H, not 1920x1080"
key i; wait_until 5 "the help screen" grey20_at $HELP_SPOT; settle; shot help-1920x1080
large_text_height=$(text_height 0.17 0.79 0.5 0.87)
awk -v a="$large_text_height" -v b="$help_text_height" 'BEGIN{exit !(a >= 1.8 * b)}' ||
    die "help text is $large_text_height pixels tall at 1920x1080, $help_text_height at the default size"
key Escape; key Escape
# Back to the size it opened with, where the check boxes sit as the helpers expect.
xdotool windowsize --sync "$WID" 598 475; sleep 0.5; read_size

# --- 8d. the fastest speed runs many ticks a frame and still takes clicks ----
current=fastest
for _ in 1 2 3 4 5 6 7; do key period; done
sleep 1; shot fastest
save_to 3
t0=$(file_int "$DIR/pool_3.tdm" 4 I); s0=$(date +%s.%N)
sleep 2
save_to 3
t1=$(file_int "$DIR/pool_3.tdm" 4 I); s1=$(date +%s.%N)
rate=$(awk -v a="$t0" -v b="$t1" -v s="$s0" -v e="$s1" 'BEGIN{printf "%d", (b - a) / (e - s)}')
# Normal speed is at most 30 ticks a second, one a frame.
[ "$rate" -gt 300 ] || die "the fastest speed ran only $rate ticks a second"
echo "gui_test: the fastest speed ran $rate ticks a second while taking clicks"
for _ in 1 2 3 4 5 6 7; do key comma; done

# --- 9. closing writes the recovery file; the next start goes on from it ----
current=restart
close_app
[ -f "$DIR/recent_pool_version_3.tdm" ] || die "closing did not write recent_pool_version_3.tdm"
tick1=$(file_int "$DIR/recent_pool_version_3.tdm" 4 I)
[ "$(file_int "$DIR/recent_pool_version_3.tdm" 8 i)" = 9 ] || die "the recovery file lost the criterion"
start_app "$DIR"
sleep 1
close_app
tick2=$(file_int "$DIR/recent_pool_version_3.tdm" 4 I)
[ "$tick2" -gt "$tick1" ] || die "the tick counter did not go on ($tick1 -> $tick2)"

# --- 9b. space pauses: the pond saved while paused is the pond saved at exit -
current=pause
start_app "$DIR"
key space
LABEL_SPOT="0.988 0.982"  # the plate's padding, right of the text
label_shown() { near "$(pixel $LABEL_SPOT)" 40 60 70; }
wait_until 5 "the paused label" label_shown
shot paused
save_to 4
paused_tick=$(file_int "$DIR/pool_4.tdm" 4 I)
sleep 1.5
close_app
tick3=$(file_int "$DIR/recent_pool_version_3.tdm" 4 I)
[ "$tick3" = "$paused_tick" ] || die "the pond moved on while paused ($paused_tick -> $tick3)"
start_app "$DIR"
key space; key space    # pause and resume
sleep 1
label_shown && die "the label stays at normal speed"
close_app
tick4=$(file_int "$DIR/recent_pool_version_3.tdm" 4 I)
[ "$tick4" -gt "$tick3" ] || die "the pond did not resume ($tick3 -> $tick4)"

# --- 10. a recovery file of another version opens the file screen ----------
current=wrong-version
python3 -c "import sys; p=sys.argv[1]; d=bytearray(open(p,'rb').read()); d[0:4]=(2).to_bytes(4,'little'); open(p,'wb').write(d)" \
    "$DIR/recent_pool_version_3.tdm"
start_app "$DIR"
wait_until 5 "the file screen at start-up" grey19_at $FILE_SPOT
shot wrong-version
refused=$(color_share 0.38 0.16 0.95 0.32 0 0 0)
gt "$refused" 0.005 || die "no message about the refused recovery file ($refused)"
kept=$(color_share 0.29 0.11 0.95 0.16 0 0 0)
gt "$kept" 0.005 || die "no word of where the refused file is kept ($kept)"
close_app
[ "$(file_int "$DIR/recent_pool_version_3.tdm.bad" 0 i)" = 2 ] || die "the refused recovery file was not kept aside"
[ "$(file_int "$DIR/recent_pool_version_3.tdm" 0 i)" = 3 ] || die "exit did not write a new recovery file"

echo "gui_test: all checks passed (screenshots in $OUT)"
