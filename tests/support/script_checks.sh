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
