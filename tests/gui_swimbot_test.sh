#!/usr/bin/env bash
# The swimbot screen in a real window under Xvfb: picking a swimbot up brings
# the Swimbot button, the button opens the screen, the screen follows the
# selection (a grown, a young and an exhausted swimbot), survives the death of
# the selected one and a resize, and CANCEL closes it. The pond is a saved one
# arranged by tests/support/swimbot_screen_pond.py; screenshots are kept in
# BUILD/gui-swimbot-artifacts. Usage: gui_swimbot_test.sh BUILD_DIR
set -euo pipefail

BUILD=$(cd "${1:?usage: gui_swimbot_test.sh BUILD_DIR}" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
APP="$BUILD/tidemarl"
POND="$HERE/support/swimbot_screen_pond.py"
OUT="$BUILD/gui-swimbot-artifacts"
rm -rf "$OUT"; mkdir -p "$OUT"
WORK=$(mktemp -d)
export SDL_VIDEODRIVER=x11
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"

. "$(dirname "$0")/support/window_test.sh"

start_x_session "$OUT" 1024x768x24 || die "no display"

# The common helpers (px, py, click, shot, pixel, near, wait_until,
# color_share, gt, lt ...) come from tests/support/window_test.sh.
click_pixel() { xdotool mousemove --sync --window "$WID" "$1" "$2" click 1; }

# Frame spots: the Swimbot button's face either side of its label, a plain spot of
# the screen's panel, the inside of the body's box, where the title row says "died at"
# (a living swimbot's count of descendants sits further right).
BUTTON="0.795 0.965"; BUTTON_EDGE="0.64 0.965"; PANEL="0.85 0.23"; BOX="0.135 0.46 0.34 0.72"; TITLE_ROW="0.44 0.755 0.54 0.79"
CANCEL="0.2 0.236"
button_shown() { near "$(pixel $BUTTON)" 122 122 117 && near "$(pixel $BUTTON_EDGE)" 122 122 117; }
button_gone() { ! button_shown; }
screen_open() { near "$(pixel $PANEL)" 153 153 146; }
screen_closed() { ! screen_open; }
box_has() { gt "$(color_share $BOX "$1" "$2" "$3")" "$4"; }
died_shown() { gt "$(color_share $TITLE_ROW 0 0 0)" 0.01; }
settle() { sleep 0.5; }

# --- the pond: A grown at the view's centre, B old, C young, D exhausted above it
DIR="$WORK/pond"; mkdir -p "$DIR"
"$BUILD/tidemarl-sim" --seed 21 --ticks 2000 --save "$WORK/base.tdm" --quiet || die "no base pond"
python3 "$POND" pond "$WORK/base.tdm" "$DIR/recent_pool_version_3.tdm" >"$OUT/slots.txt" || die "no test pond"

( cd "$DIR" && exec "$APP" ) >"$OUT/app.log" 2>&1 & APP_PID=$!
WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tidemarl version 3' | head -1) || die "no window"
xdotool windowactivate --sync "$WID" 2>/dev/null || true
read_size
# Paused, nobody swims away from where the file put them.
xdotool key --window "$WID" space
sleep 0.3
declare -A AT
while read -r name x y; do AT[$name]="$x $y"; done < <(python3 "$POND" pixels "$W" "$H")

current=pick-up
button_gone || die "the Swimbot button shows before anything is picked up"
click_pixel ${AT[A]}
wait_until 5 "the Swimbot button" button_shown
shot button

current=open
click $BUTTON
wait_until 5 "the swimbot screen" screen_open
settle
button_gone || die "the Swimbot button stays while its screen is open"
box_has 50 80 100 0.999 && die "no body in the box"
shot grown

current=follow-young
click_pixel ${AT[C]}
wait_until 5 "the young swimbot, drawn white" box_has 255 255 255 0.002
shot young

current=follow-exhausted
click_pixel ${AT[D]}
wait_until 5 "the exhausted swimbot, drawn grey" box_has 122 122 117 0.002
box_has 255 255 255 0.002 && die "the young one is still shown"
shot exhausted

current=death
click_pixel ${AT[B]}
settle
died_shown && die "the old swimbot is said to have died before it did"
xdotool key --window "$WID" space
wait_until 60 "the old swimbot to die" died_shown
screen_open || die "the screen closed when its swimbot died"
shot dead

current=resize
xdotool windowsize --sync "$WID" 1000 800
sleep 1
read_size
wait_until 5 "the screen after the resize" screen_open
died_shown || die "the death is no longer shown after the resize"
shot resized
# Back to where the view controls' spot is known.
xdotool windowsize --sync "$WID" 600 500
sleep 1
read_size
wait_until 5 "the screen after the second resize" screen_open

current=cancel
click $CANCEL
wait_until 5 "the screen to close" screen_closed
button_gone || die "the Swimbot button is back with no swimbot selected"
near "$(pixel 0.91 0.046)" 122 122 117 || die "the view controls are not back"

current=close
wmctrl -i -c "$WID"
for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP_PID" 2>/dev/null && die "the program did not exit after its window was closed"
rc=0; wait "$APP_PID" || rc=$?
APP_PID= WID=
[ "$rc" -eq 0 ] || die "the program exited with $rc"
echo "all swimbot screen window checks passed (screenshots in $OUT)"
