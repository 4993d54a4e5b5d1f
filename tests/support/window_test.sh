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
