#!/usr/bin/env bash
# The desktop program's share of one core, measured under Xvfb.
# Usage: scripts/window_cpu.sh BUILD_DIR [WIDTHxHEIGHT] [SECONDS] [KEYS...]
# Starts a fresh pond in a scratch folder, sizes the window (default: as it
# opens), presses KEYS (xdotool names, e.g. space to pause), waits two
# seconds, then reads the process's processor time over SECONDS (default 10).
set -euo pipefail
BUILD=$(cd "$1" && pwd); SIZE=${2:-}; SPAN=${3:-10}; shift $(($# < 3 ? $# : 3))
WORK=$(mktemp -d /tmp/tidemarl_cpu_XXXXXX)
. "$(dirname "$0")/../tests/support/x_session.sh"
start_x_session "$WORK" 2048x1200x24
(cd "$WORK" && SDL_VIDEODRIVER=x11 exec "$BUILD/tidemarl" >"$WORK/app.log" 2>&1) & APP_PID=$!
WID=$(timeout 10 xdotool search --sync --onlyvisible --name '^Tidemarl' | head -1)
xdotool windowactivate --sync "$WID"
if [ -n "$SIZE" ]; then xdotool windowsize --sync "$WID" "${SIZE%x*}" "${SIZE#*x}"; fi
for k in "$@"; do xdotool key --window "$WID" "$k"; done
sleep 2
ticks() { awk '{ print $14 + $15 }' "/proc/$APP_PID/stat"; }
before=$(ticks); sleep "$SPAN"; after=$(ticks)
awk -v a="$before" -v b="$after" -v s="$SPAN" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.1f %% of one core\n", (b - a) / hz / s * 100 }'
