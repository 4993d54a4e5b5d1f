#!/usr/bin/env bash
# tidemarl-sweep --hosts against a real ssh server: the test starts OpenSSH's
# sshd on 127.0.0.1 on a spare port with keys made for it, sends the runs
# through GNU parallel's ssh logins and checks that the files that come back
# are the local sweep's. Skips (status 77) where no ssh server can run.
# Usage: sweep_ssh_test.sh BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
SWEEP="$BUILD/tidemarl-sweep"
SKIP=77
. "$(dirname "$0")/support/script_checks.sh"
WORK=$(mktemp -d /tmp/tidemarl_ssh_XXXXXX)
chmod 700 "$WORK"
sshd_pid=""
cleanup() {
    [ -n "$sshd_pid" ] && kill "$sshd_pid" 2>/dev/null && wait "$sshd_pid" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK" || exit 1
skip() { echo "SKIPPED: $*"; exit $SKIP; }

SSHD=/usr/sbin/sshd
[ -x "$SSHD" ] || skip "no OpenSSH server ($SSHD); the host-file checks of sweep_test still ran"
for tool in ssh ssh-keygen rsync python3; do
    command -v "$tool" >/dev/null || skip "no $tool"
done
# As root, sshd wants its privilege-separation directory.
[ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd

ssh-keygen -q -t ed25519 -N "" -f host_key || skip "cannot make a host key"
ssh-keygen -q -t ed25519 -N "" -f user_key || skip "cannot make a user key"
cp user_key.pub authorized_keys
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The "remote" machine finds tidemarl-sim on its PATH: the build folder's.
cat >sshd_config <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $WORK/host_key
AuthorizedKeysFile $WORK/authorized_keys
PidFile $WORK/sshd.pid
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
SetEnv PATH=$BUILD:/usr/local/bin:/usr/bin:/bin
LogLevel ERROR
CONFIG
"$SSHD" -f sshd_config -D -e 2>sshd.log &
sshd_pid=$!

login="ssh -p $port -i $WORK/user_key -o IdentitiesOnly=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=$WORK/known_hosts -o LogLevel=ERROR $(id -un)@127.0.0.1"
up=0
for _ in $(seq 50); do
    # shellcheck disable=SC2086
    if $login -o BatchMode=yes true 2>/dev/null; then up=1; break; fi
    kill -0 "$sshd_pid" 2>/dev/null || break
    sleep 0.1
done
[ "$up" -eq 1 ] || skip "sshd would not take logins here: $(tr '\n' ' ' <sshd.log)"
# shellcheck disable=SC2086
[ "$($login -o BatchMode=yes 'command -v tidemarl-sim')" = "$BUILD/tidemarl-sim" ] ||
    skip "the ssh session does not get the PATH set for it, so it cannot find tidemarl-sim"

echo "2/$login" >hosts
ARGS=(--seeds 7-8 --criteria hyper,still --ticks 3000)
"$SWEEP" "${ARGS[@]}" --jobs 2 --out local >local.txt 2>&1 || fail "local sweep failed: $(cat local.txt)"
"$SWEEP" "${ARGS[@]}" --hosts hosts --out remote >remote.txt 2>&1 || fail "ssh sweep failed: $(cat remote.txt)"
# Every run went through the ssh login, not this machine.
[ "$(awk -F'\t' 'NR > 1 && $2 ~ /127\.0\.0\.1/' remote/joblog | wc -l)" -eq 4 ] ||
    fail "not every run went over ssh: $(cut -f2 remote/joblog | sort | uniq -c | tr '\n' ' ')"
diff -r -x joblog -x provenance.json local remote >diff.txt || fail "the runs over ssh differ from the local ones: $(head -5 diff.txt)"

# A host file with one dead host and one live one: the dead one is left out.
{ echo "ssh -p 1 -o ConnectTimeout=2 127.0.0.1"; echo "2/$login"; } >mixed.hosts
"$SWEEP" --seeds 7-7 --criteria hyper --ticks 3000 --hosts mixed.hosts --out mixed >mixed.txt 2>&1 ||
    fail "a sweep with one live host failed: $(cat mixed.txt)"
grep -q "left out" mixed.txt || fail "the dead host was not reported"
cmp -s local/runs/hyper/seed_7/traits.csv mixed/runs/hyper/seed_7/traits.csv || fail "the mixed-host run differs"

finish_checks "sweep over ssh tests"
