# Sourced by the window tests after they set OUT (artifacts) and WORK (a
# scratch folder): the failure report, the clean-up and the display.
# die reports the step in $current, keeps a screenshot of window $WID and
# prints the program's log (OUT/app.log).
. "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"

WID= W= H=
current=setup

die() {
    echo "FAIL [$current]: $*" >&2
    if [ -n "$WID" ]; then import -window "$WID" -depth 8 "$OUT/failure-$current.png" 2>/dev/null || true; fi
    [ -f "$OUT/app.log" ] && sed 's/^/  app| /' "$OUT/app.log" >&2
    echo "screenshots kept in $OUT" >&2
    exit 1
}

# The common steps of a window test. start_app DIR starts $APP in DIR (log in
# OUT/app.log) and finds its window; close_app closes it as a user does and
# expects exit status 0.
start_app() {  # start the program in directory $1
    ( cd "$1" && exec "$APP" ) >"$OUT/app.log" 2>&1 & APP_PID=$!
    WID=$(timeout 15 xdotool search --sync --onlyvisible --name '^Tidemarl version 3' | head -1) || die "no window"
    xdotool windowactivate --sync "$WID" 2>/dev/null || true
    read_size
    sleep 0.5
}
read_size() {
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    W=$WIDTH; H=$HEIGHT
}
close_app() {
    wmctrl -i -c "$WID"
    for _ in $(seq 100); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$APP_PID" 2>/dev/null && die "the program did not exit after its window was closed"
    local rc=0; wait "$APP_PID" || rc=$?
    APP_PID= WID=
    [ "$rc" -eq 0 ] || die "the program exited with $rc"
}
# Interface frame (x 0..1 rightwards, y 0..1 upwards) to window pixels.
px() { awk -v f="$1" -v n="$W" 'BEGIN{printf "%d", f*n}'; }
py() { awk -v f="$1" -v n="$H" 'BEGIN{printf "%d", (1-f)*n}'; }
click() { xdotool mousemove --sync --window "$WID" "$(px "$1")" "$(py "$2")" click 1; }
key() { xdotool key --window "$WID" "$@"; }
shot() { import -window "$WID" -depth 8 "$OUT/$1.png"; }
pixel() {  # prints "r g b" at frame point
    local hex
    hex=$(import -window "$WID" -crop "1x1+$(px "$1")+$(py "$2")" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -1)
    [ -n "$hex" ] || { echo "0 0 0"; return; }
    echo "$((16#${hex:1:2})) $((16#${hex:3:2})) $((16#${hex:5:2}))"
}
near() {  # near "r g b" R G B: within 8 per channel (5-5-5 expansion)
    local a=($1)
    awk -v r="${a[0]}" -v g="${a[1]}" -v b="${a[2]}" -v R="$2" -v G="$3" -v B="$4" \
        'BEGIN{exit !((r-R)^2<=81 && (g-G)^2<=81 && (b-B)^2<=81)}'
}
wait_until() {  # wait_until SECONDS description command...
    local t=$1 what=$2; shift 2
    local end=$((SECONDS + t))
    while ! "$@"; do
        [ $SECONDS -ge $end ] && die "timed out waiting for $what"
        sleep 0.1
    done
}
gt() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a > b)}'; }
lt() { awk -v a="$1" -v b="$2" 'BEGIN{exit !(a < b)}'; }
file_int() { python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(struct.unpack_from('<'+sys.argv[3], d, int(sys.argv[2]))[0])" "$@"; }
microscope_field() {  # file, offset within the 56-byte microscope record at the end
    python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(); print(struct.unpack_from('<f', d, len(d)-56+int(sys.argv[2]))[0])" "$1" "$2"
}
mtime() { stat -c %Y.%N "$1" 2>/dev/null || echo 0; }
changed_since() { [ "$(mtime "$1")" != "$2" ]; }

# Share of pixels near one colour in a frame rectangle.
color_share() {
    local x1 y1 x2 y2
    x1=$(px "$1"); y1=$(py "$4"); x2=$(px "$3"); y2=$(py "$2")
    import -window "$WID" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" -depth 8 png:- |
        convert - -fill white -fuzz 4% -opaque "rgb($5,$6,$7)" -fill black +opaque white \
            -colorspace gray -format '%[fx:mean]' info:
}
# A screen's panel shows at a frame point free of text: its plain grey.
panel_at() { near "$(pixel "$1" "$2")" "$3" "$4" "$5"; }
grey19_at() { panel_at "$1" "$2" 153 153 146; }
grey20_at() { panel_at "$1" "$2" 183 183 176; }
not_grey19_at() { ! grey19_at "$1" "$2"; }
not_grey20_at() { ! grey20_at "$1" "$2"; }

# Frame positions of the buttons and of plain panel spots.
POOL="0.085 0.97"; LOVE="0.24 0.97"; STATS="0.395 0.97"; INFO="0.55 0.97"
VIEW="0.91 0.046"; VIEW_FACE="0.86 0.036"
FILE_SPOT="0.12 0.55"; MATE_SPOT="0.115 0.5"; STATS_SPOT="0.115 0.5"; HELP_SPOT="0.16 0.5"; VIEW_SPOT="0.215 0.5"
FILE_OK="0.29 0.265"; FILE_CANCEL="0.212 0.142"
save_box() { echo "0.421 $(awk -v n="$1" 'BEGIN{print 0.48 - (n-1)*0.045}')"; }
load_box() { echo "0.703 $(awk -v n="$1" 'BEGIN{print 0.48 - (n-1)*0.045}')"; }
# A screen's panel grows for 7 ticks before its buttons work.
settle() { sleep 0.4; }
open_file_screen() { click $POOL; wait_until 5 "the file screen" grey19_at $FILE_SPOT; settle; }
save_to() {  # save_to N: save the pond to pool_N.tdm through the file screen
    local f="$DIR/pool_$1.tdm" before; before=$(mtime "$f")
    open_file_screen
    click $(save_box "$1"); click $FILE_OK
    wait_until 10 "pool_$1.tdm to be written" changed_since "$f" "$before"
    wait_until 5 "the file screen to close" not_grey19_at $FILE_SPOT
}
