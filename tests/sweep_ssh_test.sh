#!/usr/bin/env bash
# tidemarl-sweep --hosts against a real ssh server: the test starts OpenSSH's
# sshd on 127.0.0.1 on a spare port with keys made for it, sends the runs
# through GNU parallel's ssh logins and checks that the files that come back
# are the local sweep's, and that hosts running different builds of
# tidemarl-sim are refused. Skips (status 77) where no ssh server can run.
# Usage: sweep_ssh_test.sh BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
SWEEP="$BUILD/tidemarl-sweep"
. "$(dirname "$0")/support/script_checks.sh"
daemon_folder ssh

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
# start_sshd NAME PATH: an sshd whose sessions get PATH; sets $login to its sshlogin.
start_sshd() {
    local port
    port=$(free_port)
    cat >"$1.config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $WORK/host_key
AuthorizedKeysFile $WORK/authorized_keys
PidFile $WORK/$1.pid
StrictModes no
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
PermitRootLogin prohibit-password
SetEnv PATH=$2:/usr/local/bin:/usr/bin:/bin
LogLevel ERROR
CONFIG
    "$SSHD" -f "$1.config" -D -e 2>"$1.log" &
    daemons+=($!)
    login="ssh -p $port -i $WORK/user_key -o IdentitiesOnly=yes -o StrictHostKeyChecking=no -o UserKnownHostsFile=$WORK/known_hosts -o LogLevel=ERROR $(id -un)@127.0.0.1"
    for _ in $(seq 50); do
        # shellcheck disable=SC2086
        $login -o BatchMode=yes true 2>/dev/null && return 0
        kill -0 "${daemons[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    skip "sshd would not take logins here: $(tr '\n' ' ' <"$1.log")"
}
# The "remote" machine finds tidemarl-sim on its PATH: the build folder's.
start_sshd same "$BUILD"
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

# A host with another build (here a copy of the same program with a byte
# more) is refused before anything runs, with the hosts named.
same_login=$login
mkdir other_build && cp "$BUILD/tidemarl-sim" other_build/ && printf '\0' >>other_build/tidemarl-sim
start_sshd other "$WORK/other_build"
{ echo "1/$same_login"; echo "1/$login"; } >two_builds.hosts
"$SWEEP" --seeds 7-7 --criteria hyper --ticks 3000 --hosts two_builds.hosts --out two_builds >two_builds.txt 2>&1
[ $? -eq 2 ] && grep -q "different builds" two_builds.txt || fail "hosts of two builds were not refused: $(cat two_builds.txt)"
[ ! -e two_builds ] || fail "a sweep refused for its builds made its folder"
# The hosts and their builds are recorded.
grep -q "\"tidemarl_sim_sha256\": \"$(sha256sum <"$BUILD/tidemarl-sim" | cut -d' ' -f1)\"" remote/provenance.json ||
    fail "provenance.json does not record the hosts' build"

finish_checks "sweep over ssh tests"
