# Sourced by the command-line tests. fail reports one failed check and counts
# it; finish_checks WHAT ends the script with the tally. scratch_folder NAME
# makes a scratch folder $WORK, removed at exit, and moves into it.
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

scratch_folder() {
    WORK=$(mktemp -d "/tmp/tidemarl_$1_XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
    cd "$WORK" || exit 1
}

finish_checks() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "$1 passed"
    exit 0
}

# For tests that start servers of their own: daemon_folder NAME is
# scratch_folder that also ends, at exit, every process whose id is in
# $daemons; skip WHY says why the test cannot run here and exits 77 (ctest's
# SKIP_RETURN_CODE); free_port prints a TCP port free on 127.0.0.1.
daemon_folder() {
    WORK=$(mktemp -d "/tmp/tidemarl_$1_XXXXXX")
    daemons=()
    trap 'for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null; done
          for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null; done
          rm -rf "$WORK"' EXIT
    cd "$WORK" || exit 1
}
skip() { echo "SKIPPED: $*"; exit 77; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
