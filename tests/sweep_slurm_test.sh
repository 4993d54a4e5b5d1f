#!/usr/bin/env bash
# tidemarl-sweep --slurm against a real one-node Slurm cluster: the test
# starts munged, slurmctld and slurmd from the distribution on this machine,
# with every file in a scratch folder and ports of its own, submits a sweep
# as a job array and checks that its files are the same sweep's through GNU
# parallel. Skips (status 77) where such a cluster cannot run (not root, no
# Slurm or munge, daemons that will not start).
# Usage: sweep_slurm_test.sh BUILD_DIR
set -u
BUILD=$(cd "$1" && pwd)
SWEEP="$BUILD/tidemarl-sweep"
. "$(dirname "$0")/support/script_checks.sh"
daemon_folder slurm
chmod 755 "$WORK"

[ "$(id -u)" -eq 0 ] || skip "the daemons of a Slurm cluster need root here"
for tool in /usr/sbin/munged /usr/sbin/slurmctld /usr/sbin/slurmd sbatch squeue sinfo python3; do
    command -v "$tool" >/dev/null || skip "no $tool (Debian: munge, slurmctld, slurmd, slurm-client)"
done

mkdir -p munge state spool
chmod 700 munge
dd if=/dev/urandom of=munge/munge.key bs=1024 count=1 2>/dev/null
chmod 400 munge/munge.key
/usr/sbin/munged --foreground --force --socket="$WORK/munge/socket" --key-file="$WORK/munge/munge.key" \
    --pid-file="$WORK/munge/pid" --log-file="$WORK/munge/log" --seed-file="$WORK/munge/seed" 2>munged.err &
daemons+=($!)

host=$(hostname -s)
cat >slurm.conf <<CONFIG
ClusterName=tidemarl
SlurmctldHost=$host
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
AuthType=auth/munge
AuthInfo=socket=$WORK/munge/socket
CredType=cred/munge
StateSaveLocation=$WORK/state
SlurmdSpoolDir=$WORK/spool
SlurmctldPidFile=$WORK/slurmctld.pid
SlurmdPidFile=$WORK/slurmd.pid
SlurmctldLogFile=$WORK/slurmctld.log
SlurmdLogFile=$WORK/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=sweeps Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONFIG
export SLURM_CONF=$WORK/slurm.conf
for _ in $(seq 50); do [ -S munge/socket ] && break; sleep 0.1; done
[ -S munge/socket ] || skip "munged would not start: $(cat munged.err munge/log 2>/dev/null | tail -3 | tr '\n' ' ')"
/usr/sbin/slurmctld -D -i -f "$SLURM_CONF" 2>slurmctld.err &
daemons+=($!)
/usr/sbin/slurmd -D -f "$SLURM_CONF" 2>slurmd.err &
daemons+=($!)
up=0
for _ in $(seq 150); do
    if [ "$(sinfo -h -o %t 2>/dev/null)" = idle ]; then up=1; break; fi
    sleep 0.2
done
[ "$up" -eq 1 ] || skip "the cluster would not come up: $(tail -3 slurmctld.log slurmd.log 2>/dev/null | tr '\n' ' ')"

ARGS=(--seeds 11-13 --criteria long,neutral --ticks 3000 --grid founders=150,200)
"$SWEEP" "${ARGS[@]}" --jobs 4 --out here >here.txt 2>&1 || fail "the sweep through GNU parallel failed: $(cat here.txt)"

# Submitted, then summed up by --collect once the array has finished.
"$SWEEP" "${ARGS[@]}" --slurm --out "cluster's runs" >submit.txt 2>&1 || fail "submitting failed: $(cat submit.txt)"
job=$(sed -n 's/.*Slurm job \([0-9]*\).*/\1/p' submit.txt)
[ -n "$job" ] || fail "no job id in: $(cat submit.txt)"
[ ! -e "cluster's runs/summary.csv" ] || fail "a submitted sweep summed up before its runs"
for _ in $(seq 600); do
    [ -z "$(squeue -h -j "$job" 2>/dev/null)" ] && break
    sleep 0.2
done
[ -z "$(squeue -h -j "$job" 2>/dev/null)" ] || fail "the job array did not finish: $(squeue -j "$job")"
"$SWEEP" "${ARGS[@]}" --collect --out "cluster's runs" >collect.txt 2>&1 || fail "collecting failed: $(cat collect.txt)"
[ "$(ls "cluster's runs/slurm/" | grep -c '^task_1_[0-9]*\.out$')" -eq 12 ] || fail "not one task per run"
diff -r -x joblog -x provenance.json -x slurm here "cluster's runs" >diff.txt ||
    fail "the Slurm sweep differs from GNU parallel's: $(head -5 diff.txt)"
grep -q '"runner": "slurm"' "cluster's runs/provenance.json" || fail "the provenance does not name Slurm"

# A run whose files are gone: the next submission, waited for, runs only it.
rm "cluster's runs/runs/neutral/founders=150/seed_12/traits.csv"
"$SWEEP" "${ARGS[@]}" --slurm --wait --out "cluster's runs" >again.txt 2>&1 || fail "resubmitting failed: $(cat again.txt)"
[ "$(wc -l <"cluster's runs/slurm/runs_2.tsv")" -eq 1 ] || fail "the second submission was not just the missing run"
diff -r -x joblog -x provenance.json -x slurm here "cluster's runs" >diff.txt ||
    fail "the resubmitted sweep differs from GNU parallel's: $(head -5 diff.txt)"

finish_checks "sweep through Slurm tests"
