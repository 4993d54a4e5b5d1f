# Sourced by the window tests and scripts: a virtual display with a window
# manager, which closes the window as a user does, and the clean-up on exit
# (the program APP_PID, the session and the scratch folder WORK).
#
# start_x_session FOLDER [SCREEN]: starts Xvfb (display number in
# FOLDER/display, log in FOLDER/xvfb.log) and openbox (FOLDER/wm.log); sets
# X_PID, WM_PID and DISPLAY. Returns 1, with the reason on stderr, when
# either does not start.
start_x_session() {
    local folder=$1 screen=${2:-2048x1200x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" & X_PID=$!
    for _ in $(seq 100); do [ -s "$folder/display" ] && break; sleep 0.1; done
    [ -s "$folder/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$(cat "$folder/display")"
    xset r off 2>/dev/null || true
    # Under load the window manager may find the display not yet ready, so
    # it gets a few tries.
    for _ in 1 2 3; do
        openbox >"$folder/wm.log" 2>&1 & WM_PID=$!
        for _ in $(seq 100); do
            wmctrl -m >/dev/null 2>&1 && return 0
            kill -0 "$WM_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill "$WM_PID" 2>/dev/null || true
    done
    echo "no window manager" >&2
    return 1
}

X_PID= WM_PID= APP_PID=
cleanup() {
    for p in $APP_PID $WM_PID $X_PID; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT
