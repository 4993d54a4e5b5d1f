#!/usr/bin/env bash
# Screenshots of every screen of the desktop program under Xvfb, at the sizes
# given (default: as it opens, 400x300 and 1920x1080).
# Usage: scripts/screenshots.sh BUILD_DIR OUT_DIR [WIDTHxHEIGHT|default ...]
# Each size starts a fresh pond in a scratch folder; shots are named
# SIZE-SCREEN.png (title, file, mate, stats, help, help-keys, view, message,
# paused, fast, max, time-bar, key-list, tooltip, pool-slots, bring-back).
set -euo pipefail
BUILD=$(cd "${1:?usage: screenshots.sh BUILD_DIR OUT_DIR [SIZE...]}" && pwd)
mkdir -p "${2:?usage: screenshots.sh BUILD_DIR OUT_DIR [SIZE...]}"
OUT=$(cd "$2" && pwd)
shift 2
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(default 400x300 1920x1080)
WORK=$(mktemp -d /tmp/tidemarl_shots_XXXXXX)
. "$(dirname "$0")/../tests/support/x_session.sh"
start_x_session "$WORK" 2048x1200x24

W= H= WID=
px() { awk -v f="$1" -v n="$W" 'BEGIN{printf "%d", f*n}'; }
py() { awk -v f="$1" -v n="$H" 'BEGIN{printf "%d", (1-f)*n}'; }
click() { xdotool mousemove --sync --window "$WID" "$(px "$1")" "$(py "$2")" click 1; }
key() { xdotool key --window "$WID" "$@"; }
shot() { sleep 0.6; import -window "$WID" -depth 8 "$OUT/$SIZE-$1.png"; }

for SIZE in "${SIZES[@]}"; do
    mkdir -p "$WORK/$SIZE"
    (cd "$WORK/$SIZE" && SDL_VIDEODRIVER=x11 exec "$BUILD/tidemarl" >"$WORK/app.log" 2>&1) & APP_PID=$!
    WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tidemarl' | head -1)
    xdotool windowactivate --sync "$WID"
    if [ "$SIZE" != default ]; then xdotool windowsize --sync "$WID" "${SIZE%x*}" "${SIZE#*x}"; fi
    eval "$(xdotool getwindowgeometry --shell "$WID")"; W=$WIDTH; H=$HEIGHT
    shot title
    key p; shot file; key Escape
    click 0.24 0.97; shot mate; key Escape
    key s; sleep 1; shot stats; key Escape
    key i; shot help; for _ in $(seq 17); do key Next; done; shot help-keys; key Escape
    key Escape; click 0.91 0.046; shot view
    click 0.35 0.295; shot message; key Escape; key Escape
    key space; shot paused; key space
    key period period period; shot fast
    key period period period period; sleep 1.5; shot max
    key comma comma comma comma comma comma; sleep 3.5
    xdotool mousemove --sync --window "$WID" "$((W / 2))" "$((H - 3))"; shot time-bar
    xdotool mousemove --sync --window "$WID" "$(px 0.5)" "$(py 0.6)"
    key slash; shot key-list; key slash
    xdotool mousemove --sync --window "$WID" "$(px 0.085)" "$(py 0.97)"; sleep 0.8; shot tooltip
    key p; sleep 0.6; click 0.421 0.48; click 0.29 0.265; sleep 0.6     # save to pool_1.tdm
    key p; sleep 0.6; click 0.3 0.77; sleep 0.6                        # Primordial Pool
    key p; shot pool-slots
    xdotool mousemove --sync --window "$WID" "$(px 0.703)" "$(py 0.48)"; sleep 0.8; shot bring-back; key Escape
    wmctrl -i -c "$WID"
    for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
    wait "$APP_PID" || true; APP_PID=
    echo "$SIZE: ${W}x$H"
done
