#!/usr/bin/python3
"""tidemarl-sweep: one experiment over many ponds.

Runs tidemarl-sim for every seed and condition (a criterion, and values of
the parameters swept) through GNU parallel, on all cores or on other machines
through its ssh logins, or as a Slurm job array, then sums the runs up in
summary.csv, by_criterion.csv and compare.csv and draws gnuplot charts.
Running the same command again runs only the runs whose files are missing or
incomplete, so an interrupted sweep resumes where it stopped and failed runs
are retried.
"""

import argparse
import csv
import datetime
import hashlib
import itertools
import json
import math
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

EXIT_DONE = 0
EXIT_RUNS_FAILED = 1
EXIT_BAD_ARGUMENTS = 2

# Replaced by the build with the project's version.
VERSION = "@PROJECT_VERSION@"

CRITERIA = ["similar-color", "big", "hyper", "long", "straight",
            "opposite-color", "small", "still", "short", "crooked"]
# The control: mate choice that ignores the body. Not one of "all".
NEUTRAL = "neutral"
STARTS = ["random", "designer", "humanoid"]
# What tidemarl-sim --set can vary; it checks the values' ranges itself.
PARAMETERS = ["mutation_rate", "crossover_switch_rate", "founders", "energy_budget",
              "old_age_limit", "food_bud_period"]
NUMBER = re.compile(r"[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?")
# The traits CSV's per-trait columns, in its order; tidemarl-sim --help says
# what each measures.
TRAITS = ["mass", "hyperness", "length", "straightness", "color_purity", "parts"]
COLORS = ["red", "orange", "yellow", "green", "blue", "violet"]
MEASURES = (["final_swimbots", "births", "deaths"] + [f"{t}_mean" for t in TRAITS]
            + [f"{c}_share" for c in COLORS])
# The charts' series: traits CSV column, chart name, factor into the units
# the README quotes, and the y axis's label.
SERIES = [("swimbots", "swimbots", 1, "swimbots"),
          ("mass_mean", "mass", 1, "mass (score, 0 to 1)"),
          ("hyperness_mean", "hyperness", 1, "hyperness (score, 0 to 1)"),
          ("length_mean", "length", 250, "length (world units)"),
          ("straightness_mean", "straightness", 1, "straightness (score, 0 to 1)"),
          ("color_purity_mean", "color_purity", 1, "colour purity (score, 0 to 1)"),
          ("parts_mean", "parts", 1, "parts per swimbot")]
# Beyond this many conditions a chart gets a panel per condition.
OVERLAID_CONDITIONS = 4
SWEEP_FILE = "sweep.json"
PROVENANCE_FILE = "provenance.json"
JOB_LOG = "joblog"
# Ten colours that stay apart, one per condition in the order given.
PLOT_COLORS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"]
SSH_CHECK_OPTIONS = ["-o", "BatchMode=yes", "-o", "ConnectTimeout=5"]
# Asks a host for the SHA-256 of the tidemarl-sim on its PATH (fixed text only).
REMOTE_BUILD_QUERY = 'p=$(command -v tidemarl-sim) && sha256sum "$p"'


class BadArguments(Exception):
    pass


def t_quantile(df):
    """The two-sided 95% quantile of Student's t with df degrees of freedom."""
    from scipy.stats import t
    return float(t.ppf(0.975, df))


def parse_seeds(text):
    m = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not m:
        raise BadArguments(f"--seeds '{text}' is not FIRST-LAST or one seed (whole numbers 0 to 999)")
    first = int(m.group(1))
    last = int(m.group(2)) if m.group(2) is not None else first
    if first > 999 or last > 999:
        raise BadArguments(f"--seeds '{text}' goes beyond 999: the pond has exactly 1000 random streams")
    if last < first:
        raise BadArguments(f"--seeds '{text}' is an empty range: the last seed comes before the first")
    return first, last


def parse_criteria(text):
    if text == "all":
        return list(CRITERIA)
    names = [n.strip() for n in text.split(",")]
    chosen = []
    for name in names:
        if name not in CRITERIA and name != NEUTRAL:
            raise BadArguments(f"--criteria: '{name}' is not one of {', '.join(CRITERIA)}, {NEUTRAL} (or all)")
        if name not in chosen:
            chosen.append(name)
    return chosen


def parse_grid(texts):
    """--grid NAME=V1,V2,... options as [(name, [values as written])]."""
    grid = []
    for text in texts:
        name, equals, values = text.partition("=")
        if not equals or name not in PARAMETERS:
            raise BadArguments(f"--grid '{text}' is not NAME=V1,V2,... with NAME one of {', '.join(PARAMETERS)}")
        if name in (n for n, _ in grid):
            raise BadArguments(f"--grid names {name} twice")
        values = values.split(",")
        for value in values:
            if not NUMBER.fullmatch(value):
                raise BadArguments(f"--grid {name}: '{value}' is not a number")
        if len(set(values)) != len(values):
            raise BadArguments(f"--grid {name} gives a value twice")
        grid.append((name, values))
    return grid


def make_conditions(criteria, grid):
    """Every criterion with every combination of the grid's values, in order.
    A condition's name is its folder below runs/: CRITERION, then
    /NAME=VALUE for each parameter swept."""
    conditions = []
    for criterion in criteria:
        for values in itertools.product(*[v for _, v in grid]):
            params = list(zip([n for n, _ in grid], values))
            name = "/".join([criterion] + [f"{n}={v}" for n, v in params])
            conditions.append({"criterion": criterion, "params": params, "name": name})
    return conditions


def parse_compare(texts, conditions):
    """--compare A:B,C:D options as [(condition A, condition B)]."""
    by_name = {c["name"]: c for c in conditions}
    pairs = []
    for text in texts:
        for pair in text.split(","):
            a, colon, b = pair.partition(":")
            if not colon or a == b:
                raise BadArguments(f"--compare '{pair}' is not A:B with two different conditions")
            for name in (a, b):
                if name not in by_name:
                    raise BadArguments(f"--compare: '{name}' is not one of this sweep's conditions "
                                       f"({', '.join(by_name)})")
            pairs.append((by_name[a], by_name[b]))
    return pairs


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="tidemarl-sweep",
        description="Run tidemarl-sim for every seed and condition through GNU parallel (or Slurm) "
                    "and sum the runs up.",
        epilog="Output folder: sweep.json (what the sweep is), provenance.json (the build, "
               "commands, hosts and times that made it), joblog (GNU parallel's), "
               "runs/CRITERION/seed_K/ (with --grid runs/CRITERION/NAME=V/.../seed_K/) with "
               "stats.csv, traits.csv, final.tdm and run.txt, summary.csv (one row per run), "
               "by_criterion.csv (mean over seeds, standard deviation and 95% interval of every "
               "final figure, per condition), compare.csv (with --compare), over_time.csv, "
               "plots/TRAIT.png and .svg (over time) and plots/TRAIT_final.png and .svg (per seed). "
               "Running the same command again runs only the runs whose files are missing or "
               "incomplete. Exit status: 0 done (or submitted), 1 some runs failed or a tool is "
               "missing, 2 bad arguments (nothing is run).")
    parser.add_argument("--seeds", required=True, help="FIRST-LAST, e.g. 1-20, or one seed")
    parser.add_argument("--criteria", required=True, help="names separated by commas, or all (the ten "
                        f"criteria); {NEUTRAL} is the control whose mate choice ignores the body")
    parser.add_argument("--ticks", required=True, help="ticks per run")
    parser.add_argument("--grid", action="append", default=[], metavar="NAME=V1,V2,...",
                        help="sweep a parameter of tidemarl-sim --set over these values, for every "
                        f"criterion (repeatable: every combination). NAME: {', '.join(PARAMETERS)}")
    parser.add_argument("--compare", action="append", default=[], metavar="A:B,...",
                        help="pairs of conditions to compare in compare.csv (difference of final means "
                        "with its 95%% interval, Welch's t, Mann-Whitney U); a condition is a "
                        "criterion, or with --grid its folder name below runs/, e.g. "
                        "long/mutation_rate=0.01")
    parser.add_argument("--start", default="random", help="random (default), designer or humanoid")
    parser.add_argument("--sample-every", default="100", help="ticks between the runs' CSV rows, a multiple "
                        "of 100 (default 100: every statistics sample)")
    parser.add_argument("--checkpoint-every", help="ticks between a run's checkpoints: a sweep stopped "
                        "halfway then continues its unfinished runs from their last checkpoints "
                        "(default: none, they start again)")
    parser.add_argument("--out", required=True, help="output folder (made if missing)")
    parser.add_argument("--jobs", help="runs at once on this machine (default: one per core)")
    parser.add_argument("--hosts", help="GNU parallel sshlogin file: spread the runs over these machines "
                        "(':' is this one); each needs the same tidemarl-sim on its PATH")
    parser.add_argument("--slurm", action="store_true", help="submit the missing runs as a Slurm job "
                        "array (one task per run, run in the output folder, which the nodes must "
                        "share) instead of running them; sum up with --collect once it has finished")
    parser.add_argument("--slurm-option", action="append", default=[], metavar="OPTION",
                        help="an option for sbatch, e.g. --slurm-option=--partition=long (repeatable)")
    parser.add_argument("--wait", action="store_true", help="with --slurm: wait for the job array to "
                        "finish, then sum up")
    parser.add_argument("--collect", action="store_true", help="run nothing: sum up the finished runs")
    parser.add_argument("--sim", help="the tidemarl-sim to run here (default: the one beside this "
                        "program, else the one on PATH)")

    # argparse's own errors exit with 2 too.
    args = parser.parse_args(argv)
    seeds = parse_seeds(args.seeds)
    criteria = parse_criteria(args.criteria)
    grid = parse_grid(args.grid)
    conditions = make_conditions(criteria, grid)
    pairs = parse_compare(args.compare, conditions)
    if not re.fullmatch(r"\d+", args.ticks) or not 1 <= int(args.ticks) <= 4294967295:
        raise BadArguments(f"--ticks '{args.ticks}' is not a whole number from 1 to 4294967295")
    if not re.fullmatch(r"\d+", args.sample_every) or int(args.sample_every) < 100 or int(args.sample_every) % 100:
        raise BadArguments(f"--sample-every '{args.sample_every}' is not a multiple of 100 ticks "
                           "(the statistics sample every 100)")
    if int(args.ticks) % int(args.sample_every):
        raise BadArguments(f"--ticks {args.ticks} is not a multiple of --sample-every {args.sample_every}, "
                           "so the runs' last rows would not be their final ponds")
    if args.checkpoint_every is not None and (not re.fullmatch(r"\d+", args.checkpoint_every)
                                              or int(args.checkpoint_every) < 1):
        raise BadArguments(f"--checkpoint-every '{args.checkpoint_every}' is not a whole number of at least 1")
    if args.start not in STARTS:
        raise BadArguments(f"--start '{args.start}' is not one of {', '.join(STARTS)}")
    if args.jobs is not None and (not re.fullmatch(r"\d+", args.jobs) or int(args.jobs) < 1):
        raise BadArguments(f"--jobs '{args.jobs}' is not a whole number of at least 1")
    if args.jobs is not None and args.hosts is not None:
        raise BadArguments("--jobs is for this machine; with --hosts give each host's cores as N/host in the file")
    if args.slurm and (args.hosts is not None or args.jobs is not None):
        raise BadArguments("--slurm leaves the machines and cores to Slurm: no --hosts or --jobs")
    if args.slurm and args.collect:
        raise BadArguments("--collect sums up what --slurm ran: give one or the other")
    if (args.wait or args.slurm_option) and not args.slurm:
        raise BadArguments("--wait and --slurm-option go with --slurm")
    return args, {"seeds": seeds, "criteria": criteria, "grid": grid, "conditions": conditions, "pairs": pairs}


def sweep_identity(seeds, criteria, grid, ticks, start, sample_every):
    identity = {"seeds": [seeds[0], seeds[1]], "criteria": criteria, "ticks": ticks, "start": start,
                "sample_every": sample_every}
    # Only when given, so that folders of sweeps without one still match.
    if grid:
        identity["grid"] = [[name, values] for name, values in grid]
    return identity


def prepare_output_folder(out, identity):
    """Makes the folder, or checks that it holds this very sweep."""
    if out == "":
        raise BadArguments("--out is empty: name the output folder")
    marker = os.path.join(out, SWEEP_FILE)
    if os.path.exists(out) and not os.path.isdir(out):
        raise BadArguments(f"--out '{out}' is a file, not a folder")
    if os.path.isdir(out) and os.listdir(out):
        if not os.path.isfile(marker):
            raise BadArguments(f"--out '{out}' is not empty and holds no sweep: choose a new folder")
        try:
            with open(marker) as f:
                held = json.load(f)
        except (OSError, ValueError):
            raise BadArguments(f"--out '{out}': its {SWEEP_FILE} cannot be read")
        if held != identity:
            raise BadArguments(f"--out '{out}' holds a different sweep ({describe(held)}); "
                               f"this one is {describe(identity)}: choose a new folder")
        try:
            # Its runs may all have been deleted: they are run again.
            os.makedirs(os.path.join(out, "runs"), exist_ok=True)
        except OSError as e:
            raise BadArguments(f"--out '{out}' cannot be written to: {e.strerror}")
        if not os.access(out, os.W_OK) or not os.access(os.path.join(out, "runs"), os.W_OK):
            raise BadArguments(f"--out '{out}' cannot be written to")
        return
    made = not os.path.isdir(out)
    try:
        os.makedirs(os.path.join(out, "runs"), exist_ok=True)
        write_atomically(marker, json.dumps(identity, indent=1) + "\n")
    except OSError as e:
        if made:
            shutil.rmtree(out, ignore_errors=True)
        raise BadArguments(f"--out '{out}' cannot be made or written: {e.strerror}")


def write_atomically(name, text):
    """Writes the whole text or, failing, leaves name as it was."""
    temporary = name + ".tmp"
    try:
        with open(temporary, "w") as f:
            f.write(text)
        os.replace(temporary, name)
    except OSError:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def describe(identity):
    try:
        grid = "".join(f", {name}={','.join(values)}" for name, values in identity.get("grid", []))
        return (f"seeds {identity['seeds'][0]}-{identity['seeds'][1]}, criteria {','.join(identity['criteria'])}"
                f"{grid}, {identity['ticks']} ticks, start {identity['start']}, a row every "
                f"{identity['sample_every']} ticks")
    except (KeyError, TypeError, IndexError, ValueError, AttributeError):
        return "unreadable"


def ssh_command(sshlogin, remote):
    """The command that runs the fixed text remote through an sshlogin, or None for this machine."""
    m = re.fullmatch(r"(?:@[^/]+/)?(?:\d*/)?(.+)", sshlogin)
    login = m.group(1) if m else sshlogin
    if login == ":":
        return None
    words = login.split()
    if len(words) == 1:
        words = ["ssh", words[0]]
    return [words[0]] + SSH_CHECK_OPTIONS + words[1:] + [remote]


def file_sha256(name):
    digest = hashlib.sha256()
    with open(name, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def reachable_hosts(hosts_file, local_build):
    """The sshlogins of the file that answer and have tidemarl-sim, each with
    its build's SHA-256 (this machine's, local_build, for ':'); warns about the rest."""
    try:
        with open(hosts_file) as f:
            lines = [line.strip() for line in f]
    except (OSError, UnicodeDecodeError) as e:
        raise BadArguments(f"--hosts '{hosts_file}' cannot be read: {getattr(e, 'strerror', None) or e}")
    logins = [line for line in lines if line and not line.startswith("#")]
    if not logins:
        raise BadArguments(f"--hosts '{hosts_file}' names no host")
    usable = []
    for login in logins:
        command = ssh_command(login, REMOTE_BUILD_QUERY)
        if command is None:
            if local_build is None:
                raise BadArguments(f"--hosts '{hosts_file}' names this machine (':'), which has no "
                                   "tidemarl-sim (see --sim)")
            usable.append((login, local_build))
            continue
        try:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
            m = re.match(r"([0-9a-f]{64})\s", done.stdout)
            ok = done.returncode == 0 and m is not None
            why = "it has no tidemarl-sim on its PATH" if done.returncode in (0, 1) else "ssh cannot log in"
        except (OSError, subprocess.TimeoutExpired) as e:
            ok, why = False, f"ssh failed: {e}"
        if ok:
            usable.append((login, m.group(1)))
        else:
            print(f"tidemarl-sweep: host '{login}' left out: {why}", file=sys.stderr)
    if not usable:
        raise BadArguments(f"--hosts '{hosts_file}' names no reachable host with tidemarl-sim")
    return usable


def common_build(hosts, local_build):
    """The one build all the machines run, or BadArguments naming who runs which."""
    builds = {sha for _, sha in hosts} if hosts is not None else {local_build}
    if len(builds) != 1:
        listing = "; ".join(f"{login} runs {sha[:12]}" for login, sha in hosts)
        raise BadArguments(f"the hosts run different builds of tidemarl-sim, so their runs would not "
                           f"agree: {listing}")
    return builds.pop()


def find_sim(explicit):
    if explicit:
        return os.path.abspath(explicit)
    beside = os.path.join(os.path.dirname(os.path.realpath(__file__)), "tidemarl-sim")
    if os.access(beside, os.X_OK):
        return beside
    return shutil.which("tidemarl-sim")


def check_values(sim, plan):
    """Asks this machine's tidemarl-sim whether it takes the sweep's criteria
    and parameter values, so that one out of range stops the sweep at once
    with the simulation's own message."""
    probes = [["--set", f"{name}={value}"] for name, values in plan["grid"] for value in values]
    if NEUTRAL in plan["criteria"]:
        probes.append(["--criterion", NEUTRAL])
    for probe in probes:
        try:
            done = subprocess.run([sim, "--seed", "0", "--ticks", "1", "--quiet"] + probe,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        except (OSError, subprocess.TimeoutExpired) as e:
            raise BadArguments(f"tidemarl-sim cannot be run: {e}")
        if done.returncode != 0:
            message = done.stderr.strip().splitlines()[-1:] or [f"status {done.returncode}"]
            raise BadArguments(f"{' '.join(probe)}: {message[0]}")


def run_directory(condition, seed):
    return f"{condition['name']}/seed_{seed}"


JOB_LOG_HEADER = "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"


def run_words(args, plan):
    """One run's tidemarl-sim arguments, with {folder}, {seed}, {criterion}
    and {v0}, {v1}... (the grid's values) standing for what differs between
    runs. Everything else is fixed text: option names, numbers, names
    from this program's own lists."""
    words = ["--seed", "{seed}", "--criterion", "{criterion}", "--ticks", str(int(args.ticks))]
    for k, (name, _) in enumerate(plan["grid"]):
        words += ["--set", f"{name}={{v{k}}}"]
    if args.start != "random":
        words += ["--start", args.start]
    if int(args.sample_every) != 100:
        words += ["--sample-every", str(int(args.sample_every))]
    if args.checkpoint_every is not None:
        words += ["--checkpoint-every", str(int(args.checkpoint_every))]
    words += ["--csv", "{folder}/stats.csv", "--traits", "{folder}/traits.csv", "--save", "{folder}/final.tdm"]
    return words


def run_fields(condition, seed):
    """What differs between runs, as the job's input columns: the condition's
    folder, the seed, the criterion and the grid's values."""
    return [condition["name"], str(seed), condition["criterion"]] + [v for _, v in condition["params"]]


def run_all(args, plan, todo, sim, hosts):
    """The given runs, (condition, seed) pairs, through GNU parallel; returns its exit status."""
    out = os.path.abspath(args.out)
    # Only GNU parallel's own (quoted) replacements and fixed words reach the
    # job's shell: the runs' folders are relative to runs/, so no path does.
    places = {"folder": "{1}/seed_{2}", "seed": "{2}", "criterion": "{3}"}
    places.update({f"v{k}": f"{{{4 + k}}}" for k in range(len(plan["grid"]))})
    words = [w.format(**places) for w in run_words(args, plan)]
    # Here the tidemarl-sim found above; on another machine the one on its PATH.
    job = (f'mkdir -p {places["folder"]} && "${{TIDEMARL_SWEEP_SIM:-tidemarl-sim}}" {" ".join(words)} '
           f'> {places["folder"]}/run.txt')
    log = os.path.join(out, JOB_LOG)
    if not os.path.exists(log):
        with open(log, "w") as f:
            f.write(JOB_LOG_HEADER)
    # The log only records attempts (appended, '+'): what is done is judged
    # by the runs' own files, so a damaged log cannot stop a retry.
    command = ["parallel", "--will-cite", "--joblog", "+" + log, "--halt", "never", "--link"]
    if sys.stderr.isatty():
        command.append("--bar")
    hosts_file = None
    if hosts is not None:
        hosts_file = tempfile.NamedTemporaryFile("w", prefix="tidemarl_hosts_", delete=False)
        hosts_file.write("\n".join(login for login, _ in hosts) + "\n")
        hosts_file.close()
        # The whole run folder comes back, whatever files the run wrote.
        command += ["--sshloginfile", hosts_file.name, "--workdir", "...", "--return", places["folder"],
                    "--cleanup"]
    elif args.jobs is not None:
        command += ["--jobs", args.jobs]
    command.append(job)
    fields = [run_fields(condition, seed) for condition, seed in todo]
    for column in zip(*fields):
        command += [":::"] + list(column)
    environment = dict(os.environ)
    if sim:
        environment["TIDEMARL_SWEEP_SIM"] = sim
    try:
        return run_guarded(command, os.path.join(out, "runs"), environment)
    finally:
        if hosts_file is not None:
            os.unlink(hosts_file.name)


SLURM_FOLDER = "slurm"


def submit_slurm(args, plan, todo, sim):
    """The given runs as one Slurm job array, run from the output folder by
    slurm/task.sh, each task reading its run from this submission's list;
    returns the job's id, or raises OSError or RuntimeError."""
    out = os.path.abspath(args.out)
    folder = os.path.join(out, SLURM_FOLDER)
    os.makedirs(folder, exist_ok=True)
    batch = 1 + sum(1 for name in os.listdir(folder) if re.fullmatch(r"runs_\d+\.tsv", name))
    runs_list = f"{SLURM_FOLDER}/runs_{batch}.tsv"
    write_atomically(os.path.join(out, runs_list),
                     "".join("\t".join(run_fields(c, s)) + "\n" for c, s in todo))
    names = ["folder_name", "seed", "criterion"] + [f"v{k}" for k in range(len(plan["grid"]))]
    places = {"folder": "$folder", "seed": "$seed", "criterion": "$criterion"}
    places.update({f"v{k}": f"$v{k}" for k in range(len(plan["grid"]))})
    # Each word in double quotes: the fixed parts hold no character the
    # shell treats specially there; the sim's path is quoted by the shell's rules.
    words = " ".join(f'"{w.format(**places)}"' for w in run_words(args, plan))
    script = f"""#!/bin/sh
# One run of a tidemarl-sweep: line SLURM_ARRAY_TASK_ID of the list given.
sim={shlex.quote(sim)}
line=$(sed -n "${{SLURM_ARRAY_TASK_ID}}p" "$1")
[ -n "$line" ] || {{ echo "no run $SLURM_ARRAY_TASK_ID in $1" >&2; exit 1; }}
IFS=$(printf '\t') read -r {' '.join(names)} <<LINE
$line
LINE
cd runs || exit 1
folder="$folder_name/seed_$seed"
mkdir -p "$folder" || exit 1
exec "$sim" {words} >"$folder/run.txt"
"""
    task = os.path.join(folder, "task.sh")
    write_atomically(task, script)
    os.chmod(task, 0o755)
    command = (["sbatch", "--parsable", f"--array=1-{len(todo)}", "--job-name=tidemarl-sweep",
                f"--output={SLURM_FOLDER}/task_{batch}_%a.out"] + args.slurm_option
               + (["--wait"] if args.wait else []) + [f"{SLURM_FOLDER}/task.sh", runs_list])
    done = subprocess.run(command, cwd=out, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    job = done.stdout.strip().split(";")[0]
    # With --wait a failed task makes sbatch's status non-zero; the runs' files tell which.
    if not re.fullmatch(r"\d+", job) or (done.returncode != 0 and not args.wait):
        raise RuntimeError(f"sbatch failed: {done.stderr.strip() or done.stdout.strip()}")
    return job


class Stopped(Exception):
    pass


def stop_on_signal(signum, frame):
    raise Stopped()


def run_guarded(command, cwd, environment):
    """Runs command under a guard process in a session of its own, which
    ends the command and everything it started as soon as this process ends,
    however it ends (even by SIGKILL, or with its whole process group), so no
    run goes on writing into the folder of a stopped sweep. Returns the
    command's exit status; raises Stopped once all is ended after SIGINT,
    SIGTERM or SIGHUP."""
    lifeline_read, lifeline_write = os.pipe()
    sys.stdout.flush()
    sys.stderr.flush()
    guard = os.fork()
    if guard == 0:
        status = 1
        try:
            os.close(lifeline_write)
            os.setsid()
            status = guard_command(command, cwd, environment, lifeline_read)
        finally:
            os._exit(status)
    os.close(lifeline_read)
    previous = {s: signal.signal(s, stop_on_signal) for s in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)}
    try:
        try:
            _, status = os.waitpid(guard, 0)
            return os.waitstatus_to_exitcode(status)
        except (Stopped, KeyboardInterrupt):
            for s in previous:
                signal.signal(s, signal.SIG_IGN)
            os.close(lifeline_write)
            lifeline_write = None
            os.waitpid(guard, 0)
            raise Stopped()
    finally:
        if lifeline_write is not None:
            os.close(lifeline_write)
        for s, handler in previous.items():
            signal.signal(s, handler)


PR_SET_CHILD_SUBREAPER = 36


def guard_command(command, cwd, environment, lifeline):
    """In the guard: runs command and waits for it or for the lifeline to close."""
    import ctypes
    import select
    # Orphans of the command (a job whose GNU parallel was killed) become
    # this process's children, so they can still be found and ended.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    child = os.fork()
    if child == 0:
        try:
            os.close(lifeline)
            # Python ignores SIGPIPE for itself; the runs must not inherit that.
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            os.chdir(cwd)
            os.execvpe(command[0], command, environment)
        finally:
            os._exit(127)
    while True:
        ready, _, _ = select.select([lifeline], [], [], 0.2)
        if ready:
            end_descendants()
            return 130
        while True:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return 1
            if pid == 0:
                break
            if pid == child:
                end_descendants()
                return os.waitstatus_to_exitcode(status)


def descendants():
    """The processes below this one."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    # The name, in parentheses, may hold spaces: the fields after it are fixed.
                    fields = f.read().rsplit(")", 1)[1].split()
                parents.setdefault(int(fields[1]), []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, queue = [], [os.getpid()]
    while queue:
        for pid in parents.get(queue.pop(), []):
            found.append(pid)
            queue.append(pid)
    return found


def end_descendants():
    """SIGTERM to everything below, SIGKILL to what is left after a grace time."""
    import time
    for attempt, sig in enumerate([signal.SIGTERM] * 15 + [signal.SIGKILL] * 10):
        pids = descendants()
        if not pids:
            return
        if attempt % 5 == 0 or sig == signal.SIGKILL:
            for pid in pids:
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
        time.sleep(0.2)
        try:
            while os.waitpid(-1, os.WNOHANG)[0]:
                pass
        except ChildProcessError:
            pass


def read_csv_rows(name):
    with open(name, newline="") as f:
        return list(csv.DictReader(f))


DONE_LINE = re.compile(r"^done: (\d+) ticks run, tick (\d+); (\d+) swimbots, (\d+) food bits; "
                       r"(\d+) births, (\d+) deaths;", re.M)


def last_tick(rows):
    try:
        return int(rows[-1]["tick"])
    except (IndexError, KeyError, TypeError, ValueError):
        return None


def read_run(out, condition, seed, ticks):
    """One finished run's final figures and traits rows, or None while any of
    its files is missing or stops short of the last tick (killed, failed or
    removed)."""
    folder = os.path.join(out, "runs", run_directory(condition, seed))
    try:
        with open(os.path.join(folder, "run.txt")) as f:
            done = DONE_LINE.search(f.read())
        traits = read_csv_rows(os.path.join(folder, "traits.csv"))
        stats = read_csv_rows(os.path.join(folder, "stats.csv"))
        saved = os.path.getsize(os.path.join(folder, "final.tdm")) > 0
    except (OSError, csv.Error, UnicodeDecodeError):
        return None
    if not done or int(done.group(1)) != ticks or not saved or last_tick(traits) != ticks \
            or last_tick(stats) != ticks:
        return None
    row = {"criterion": condition["criterion"], "seed": seed, "ticks": ticks,
           "final_swimbots": int(done.group(3)), "births": int(done.group(5)), "deaths": int(done.group(6))}
    row.update(condition["params"])
    last = traits[-1]
    # A row cut short (an extinct pond's, from older builds) leaves its
    # figures empty rather than failing the summary.
    for trait in TRAITS:
        row[f"{trait}_mean"] = last.get(f"{trait}_mean") or ""
    for color in COLORS:
        row[f"{color}_share"] = last.get(f"{color}_share") or ""
    return row, traits


def missing_runs(out, seeds, conditions, ticks):
    return [(condition, seed) for condition in conditions for seed in range(seeds[0], seeds[1] + 1)
            if read_run(out, condition, seed, ticks) is None]


def number(text):
    return float(text) if text not in ("", None) else None


def spread(values):
    """Mean, sample standard deviation and 95% interval of the mean."""
    values = [v for v in values if v is not None]
    n = len(values)
    if n == 0:
        return 0, None, None, None, None
    mean = math.fsum(values) / n
    if n == 1:
        return n, mean, None, None, None
    sd = math.sqrt(math.fsum((v - mean) ** 2 for v in values) / (n - 1))
    half = t_quantile(n - 1) * sd / math.sqrt(n)
    return n, mean, sd, mean - half, mean + half


def figure(value):
    return "" if value is None or (isinstance(value, float) and not math.isfinite(value)) else f"{value:.9g}"


def write_csv(name, header, rows):
    with open(name, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(header)
        writer.writerows(rows)


def condition_columns(grid):
    return ["criterion"] + [name for name, _ in grid]


def condition_cells(condition):
    return [condition["criterion"]] + [v for _, v in condition["params"]]


def summarise(out, plan, ticks):
    """Writes summary.csv, by_criterion.csv and over_time.csv; returns, per
    condition, its runs' final rows and its series over time (for the
    comparisons and the charts), and the count of missing runs."""
    seeds, grid = plan["seeds"], plan["grid"]
    summary_columns = condition_columns(grid) + ["seed", "ticks"] + MEASURES
    results = []
    missing = 0
    for condition in plan["conditions"]:
        rows, per_tick = [], {}
        for seed in range(seeds[0], seeds[1] + 1):
            run = read_run(out, condition, seed, ticks)
            if run is None:
                missing += 1
                continue
            row, traits = run
            rows.append(row)
            for sample in traits:
                per_tick.setdefault(int(sample["tick"]), []).append(sample)
        results.append({"condition": condition, "rows": rows, "per_tick": per_tick})

    write_csv(os.path.join(out, "summary.csv"), summary_columns,
              [[row[c] for c in summary_columns] for result in results for row in result["rows"]])

    lines = []
    for result in results:
        for measure in MEASURES:
            n, mean, sd, low, high = spread([number(str(r[measure])) for r in result["rows"]])
            lines.append(condition_cells(result["condition"]) + [measure, n] + [figure(v) for v in (mean, sd, low, high)])
    write_csv(os.path.join(out, "by_criterion.csv"),
              condition_columns(grid) + ["measure", "runs", "mean", "sd", "ci95_low", "ci95_high"], lines)

    header = condition_columns(grid) + ["tick", "ponds_alive"]
    for column, _, _, _ in SERIES:
        header += [f"{column}_runs", column, f"{column}_sd", f"{column}_ci95_low", f"{column}_ci95_high"]
    lines = []
    for result in results:
        series = []
        for tick in sorted(result["per_tick"]):
            samples = result["per_tick"][tick]
            alive = sum(1 for s in samples if (number(s.get("swimbots")) or 0) > 0)
            line = [tick, alive]
            for column, _, _, _ in SERIES:
                n, mean, sd, low, high = spread([number(s.get(column)) for s in samples])
                line += [n, mean, sd if sd is not None else 0.0 if n else None, low, high]
            series.append(line)
            lines.append(condition_cells(result["condition"]) + [v if isinstance(v, int) else figure(v) for v in line])
        result["series"] = series
    write_csv(os.path.join(out, "over_time.csv"), header, lines)
    return results, missing


def compare(out, pairs, results):
    """compare.csv: for each pair of conditions and each final figure, the
    difference of the means (A - B) with its 95% interval (Welch), Welch's t
    test and the Mann-Whitney U test (two-sided)."""
    from scipy import stats
    by_name = {r["condition"]["name"]: r for r in results}
    lines = []
    for a, b in pairs:
        for measure in MEASURES:
            xs = [v for v in (number(str(r[measure])) for r in by_name[a["name"]]["rows"]) if v is not None]
            ys = [v for v in (number(str(r[measure])) for r in by_name[b["name"]]["rows"]) if v is not None]
            line = [a["name"], b["name"], measure, len(xs), len(ys)]
            if not xs or not ys:
                lines.append(line + [""] * 10)
                continue
            mean_x, mean_y = math.fsum(xs) / len(xs), math.fsum(ys) / len(ys)
            difference = mean_x - mean_y
            low = high = t = df = p = None
            if len(xs) >= 2 and len(ys) >= 2:
                vx = spread(xs)[2] ** 2 / len(xs)
                vy = spread(ys)[2] ** 2 / len(ys)
                if vx + vy > 0:
                    # Welch-Satterthwaite degrees of freedom.
                    df = (vx + vy) ** 2 / (vx ** 2 / (len(xs) - 1) + vy ** 2 / (len(ys) - 1))
                    half = float(stats.t.ppf(0.975, df)) * math.sqrt(vx + vy)
                    low, high = difference - half, difference + half
                    welch = stats.ttest_ind(xs, ys, equal_var=False)
                    t, p = float(welch.statistic), float(welch.pvalue)
            u = stats.mannwhitneyu(xs, ys, alternative="two-sided")
            lines.append(line + [figure(v) for v in (mean_x, mean_y, difference, low, high, t, df, p,
                                                     float(u.statistic), float(u.pvalue))])
    write_csv(os.path.join(out, "compare.csv"),
              ["a", "b", "measure", "runs_a", "runs_b", "mean_a", "mean_b", "difference", "ci95_low",
               "ci95_high", "welch_t", "welch_df", "welch_p", "mann_whitney_u", "mann_whitney_p"], lines)


# What may stand inside a quoted string of the plotting script: names from
# this program's own lists and figures, never a path or other outside text.
PLOT_TEXT = re.compile(r"[A-Za-z0-9 _.,:=%+()-]*")


def plot_text(text):
    if not PLOT_TEXT.fullmatch(text):
        raise ValueError(f"not for a plotting script: {text!r}")
    return f"'{text}'"


def data_text(value):
    return "NaN" if value is None else repr(float(value))


def chart_parts(i, condition_result, k, scale_started, titled=True):
    """The plot elements of one condition in one over-time chart: its 95% band,
    its mean, and a mark at every sample where fewer of its ponds are alive
    than started. Empty if it has no figure to draw."""
    started, colour = scale_started, f"rgb '{PLOT_COLORS[i % len(PLOT_COLORS)]}'"
    mean, low, high = 4 + 5 * k, 6 + 5 * k, 7 + 5 * k  # tick, alive, then runs, mean, sd, low, high
    series = condition_result["series"]
    if not any(line[3 + 5 * k] is not None for line in series):
        return [], False
    path = plot_text(f"c{i}.dat")
    label = plot_text(condition_result["condition"]["name"].replace("/", " "))
    parts = []
    if any(line[5 + 5 * k] is not None for line in series):
        parts.append(f"{path} using 1:{low}:{high} with filledcurves lc {colour} notitle")
    parts.append(f"{path} using 1:{mean} with lines lw 2 lc {colour} " + (f"title {label}" if titled else "notitle"))
    thinned = any(line[1] < started for line in series)
    if thinned:
        parts.append(f"{path} using 1:(($2 < {started}) ? ${mean} : NaN) with points pt 7 ps 0.5 "
                     f"lc {colour} notitle")
    return parts, thinned


def chart_scripts(results, seeds_count):
    """The plotting script's body for every chart, as (name, width, height,
    lines); the terminal and output are set per format around it."""
    charts = []
    thin_key = "NaN with points pt 7 ps 0.7 lc rgb 'black' title 'fewer ponds alive than started'"
    drawn = [(i, r) for i, r in enumerate(results) if r["series"]]
    for k, (_, name, _, ylabel) in enumerate(SERIES):
        title = (f"{name}: mean over up to {seeds_count} seeds per condition, "
                 "band: 95% confidence interval of the mean")
        body = ["set key outside right top", f"set ylabel {plot_text(ylabel)}"]
        if len(drawn) <= OVERLAID_CONDITIONS:
            parts, thinned = [], False
            for i, result in drawn:
                more, thin = chart_parts(i, result, k, len(result["rows"]))
                parts += more
                thinned |= thin
            if not parts:
                continue
            body += [f"set title {plot_text(title)}", "plot " + ", \\\n     ".join(parts + ([thin_key] if thinned else []))]
            charts.append((name, 1000, 600, body))
        else:
            # Small multiples: a panel per condition, all on one y scale.
            scale = SERIES[k][2]
            values = [v * scale for _, r in drawn for line in r["series"]
                      for v in (line[3 + 5 * k], line[5 + 5 * k], line[6 + 5 * k]) if v is not None]
            if not values:
                continue
            columns = 3 if len(drawn) <= 9 else 4
            rows = -(-len(drawn) // columns)
            low, high = min(values), max(values)
            margin = (high - low) * 0.05 or abs(high) * 0.05 or 1
            last = max(line[0] for _, r in drawn for line in r["series"])
            body = [f"set ylabel {plot_text(ylabel)}", "set key inside left top",
                    f"set xtics {max(100, last // 300 * 100)}",
                    f"set yrange [{data_text(low - margin)}:{data_text(high + margin)}]",
                    f"set multiplot layout {rows},{columns} title {plot_text(title)}"]
            for i, result in drawn:
                parts, thinned = chart_parts(i, result, k, len(result["rows"]), titled=False)
                body += ["set title " + plot_text(result["condition"]["name"].replace("/", " ")),
                         "plot " + ", \\\n     ".join((parts or ["NaN notitle"]) + ([thin_key] if thinned else []))]
            body.append("unset multiplot")
            charts.append((name, 1200, 280 * rows + 60, body))

        # Each seed's final figure per condition as a point, beside the mean
        # and its 95% interval.
        finals = [(i, r) for i, r in enumerate(results) if any(x[k] is not None for x in r["finals"])]
        if finals:
            tics = ", ".join(f"{plot_text(r['condition']['name'].replace('/', ' '))} {i + 1}" for i, r in finals)
            body = ["unset key", f"set ylabel {plot_text(ylabel)}", "set grid ytics",
                    f"set title {plot_text(f'{name}: final value of each seed, bar: mean and its 95% interval')}",
                    f"set xrange [0.4:{len(results) + 0.6}]", f"set xtics ({tics})"
                    + (" rotate by -30" if len(results) > OVERLAID_CONDITIONS else ""),
                    "set jitter spread 0.4", "set bars 2"]
            parts = []
            for i, result in finals:
                colour = f"rgb '{PLOT_COLORS[i % len(PLOT_COLORS)]}'"
                parts.append(f"{plot_text(f'f{i}.dat')} using ({i + 0.9}):{k + 1} with points pt 7 ps 0.6 lc {colour}")
                n, mean, _, low, high = spread([x[k] for x in result["finals"]])
                if n >= 2:
                    parts.append(f"'+' using ({i + 1.15}):({data_text(mean)}):({data_text(low)}):({data_text(high)}) "
                                 f"every ::0::0 with yerrorbars pt 5 ps 0.8 lw 2 lc {colour}")
            body.append("plot " + ", \\\n     ".join(parts))
            charts.append((f"{name}_final", max(600, 90 * len(results) + 200), 600, body))
    return charts


def plot(out, results, seeds_count):
    """Over time per trait, and each seed's final value per trait, as PNG and SVG."""
    plots = os.path.join(out, "plots")
    try:
        os.makedirs(plots, exist_ok=True)
        data = tempfile.mkdtemp(prefix=".plotting_", dir=plots)
    except OSError as e:
        print(f"tidemarl-sweep: cannot make the charts in {plots}: {e.strerror}", file=sys.stderr)
        return False
    try:
        # gnuplot runs in the scratch folder and names files relative to it.
        for i, result in enumerate(results):
            scales = [scale for _, _, scale, _ in SERIES]
            with open(os.path.join(data, f"c{i}.dat"), "w") as f:
                for line in result["series"]:
                    cells = [str(line[0]), str(line[1])]
                    for k, scale in enumerate(scales):
                        n, mean, sd, low, high = line[2 + 5 * k: 7 + 5 * k]
                        cells += [str(n)] + [data_text(None if v is None else v * scale) for v in (mean, sd, low, high)]
                    f.write(" ".join(cells) + "\n")
            finals = []
            for row in result["rows"]:
                figures = [number(str(row["final_swimbots"]))] + [number(str(row[c])) for c, _, _, _ in SERIES[1:]]
                finals.append([None if v is None else v * scale for v, scale in zip(figures, scales)])
            result["finals"] = finals
            with open(os.path.join(data, f"f{i}.dat"), "w") as f:
                for figures in finals:
                    f.write(" ".join(data_text(v) for v in figures) + "\n")
        charts = chart_scripts(results, seeds_count)
        script = []
        for name, width, height, body in charts:
            for terminal, ext in ((f"pngcairo size {width},{height} noenhanced", "png"),
                                  (f"svg size {width},{height} noenhanced background rgb 'white'", "svg")):
                script += ["reset", f"set terminal {terminal}", f"set output {plot_text(f'{name}.{ext}')}",
                           "set datafile missing 'NaN'", "set grid",
                           "set style fill transparent solid 0.18 noborder"]
                if not name.endswith("_final"):
                    script += ["set xlabel 'tick'", "set format x '%.0f'"]
                script += body + ["unset multiplot", "set output"]
        done = subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, capture_output=True,
                              cwd=data)
        if done.returncode != 0:
            print(f"tidemarl-sweep: gnuplot failed: {done.stderr.strip()}", file=sys.stderr)
            return False
        for name, _, _, _ in charts:
            for ext in ("png", "svg"):
                os.replace(os.path.join(data, f"{name}.{ext}"), os.path.join(plots, f"{name}.{ext}"))
        return True
    except OSError as e:
        print(f"tidemarl-sweep: cannot write the charts in {plots}: {e.strerror}", file=sys.stderr)
        return False
    finally:
        shutil.rmtree(data, ignore_errors=True)


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds")


def start_provenance(out, build, sim, hosts, runner, argv):
    """Adds this command to the folder's provenance.json, after checking that
    the folder's runs come from the same build (a SHA-256 of tidemarl-sim)."""
    name = os.path.join(out, PROVENANCE_FILE)
    record = None
    if os.path.exists(name):
        try:
            with open(name) as f:
                record = json.load(f)
            held = record["build"]["tidemarl_sim_sha256"]
            if not isinstance(record["sessions"], list):
                raise TypeError()
        except (OSError, ValueError, KeyError, TypeError, AttributeError):
            raise BadArguments(f"--out '{out}': its {PROVENANCE_FILE} cannot be read")
        if build is not None and held is not None and held != build:
            raise BadArguments(f"--out '{out}' holds runs of another build of tidemarl-sim ({held[:12]}; "
                               f"this one is {build[:12]}): choose a new folder")
        if held is None:
            record["build"]["tidemarl_sim_sha256"] = build
    else:
        record = {"build": {"version": VERSION, "tidemarl_sim_sha256": build}, "sessions": []}
    import socket
    machines = ([{"login": login, "tidemarl_sim_sha256": sha} for login, sha in hosts] if hosts is not None
                else [{"login": ":", "hostname": socket.gethostname()}])
    record["sessions"].append({"command": [sys.argv[0]] + list(argv), "cwd": os.getcwd(), "runner": runner,
                               "tidemarl_sim": sim, "hosts": machines, "started": utc_now(), "ended": None})
    try:
        write_atomically(name, json.dumps(record, indent=1) + "\n")
    except OSError as e:
        raise BadArguments(f"--out '{out}' cannot be written: {e.strerror}")
    return record


def end_provenance(out, record, **facts):
    record["sessions"][-1].update(ended=utc_now(), **facts)
    write_atomically(os.path.join(out, PROVENANCE_FILE), json.dumps(record, indent=1) + "\n")


def missing_tool(args):
    """The message for a tool this command needs and the machine lacks, or None."""
    tools = [("gnuplot", "gnuplot-nox")]
    if args.slurm:
        tools.append(("sbatch", "slurm-client"))
    elif not args.collect:
        tools.append(("parallel", "parallel"))
    for tool, package in tools:
        if shutil.which(tool) is None:
            return f"{tool} is not installed (Debian: apt-get install {package})"
    try:
        import scipy.stats  # noqa: F401  (the intervals and the tests)
    except ImportError:
        return "SciPy is not installed (Debian: apt-get install python3-scipy)"
    return None


def main(argv):
    try:
        args, plan = parse_arguments(argv)
        missing_message = missing_tool(args)
        if missing_message:
            print(f"tidemarl-sweep: {missing_message}", file=sys.stderr)
            return EXIT_RUNS_FAILED
        sim = find_sim(args.sim)
        local_build = file_sha256(sim) if sim and os.path.isfile(sim) and os.access(sim, os.X_OK) else None
        hosts = build = None
        if not args.collect:
            if args.hosts is None and local_build is None:
                raise BadArguments("no tidemarl-sim to run: none beside this program or on PATH (see --sim)")
            hosts = reachable_hosts(args.hosts, local_build) if args.hosts is not None else None
            build = common_build(hosts, local_build)
            if local_build is not None:
                check_values(sim, plan)
        identity = sweep_identity(plan["seeds"], plan["criteria"], plan["grid"], int(args.ticks), args.start,
                                  int(args.sample_every))
        prepare_output_folder(args.out, identity)
        out = os.path.abspath(args.out)
        runner = "collect" if args.collect else "slurm" if args.slurm else "parallel"
        record = start_provenance(out, build, sim if local_build else None, hosts, runner, argv)
    except BadArguments as e:
        print(f"tidemarl-sweep: {e}", file=sys.stderr)
        return EXIT_BAD_ARGUMENTS

    ticks = int(args.ticks)
    seeds = plan["seeds"]
    runs = (seeds[1] - seeds[0] + 1) * len(plan["conditions"])
    status = 0
    try:
        # A run is redone unless all its files are there and reach the last
        # tick: killed, failed or deleted runs alike.
        todo = [] if args.collect else missing_runs(out, seeds, plan["conditions"], ticks)
        if args.slurm and todo:
            job = submit_slurm(args, plan, todo, sim)
            record["sessions"][-1]["slurm_job"] = job
            if not args.wait:
                end_provenance(out, record, status="submitted")
                print(f"tidemarl-sweep: {len(todo)} runs submitted as Slurm job {job}; once it has finished, "
                      "sum up with the same command and --collect instead of --slurm")
                return EXIT_DONE
        elif todo:
            status = run_all(args, plan, todo, sim, hosts)
        results, missing = summarise(out, plan, ticks)
        if plan["pairs"]:
            compare(out, plan["pairs"], results)
        plotted = plot(out, results, seeds[1] - seeds[0] + 1)
        end_provenance(out, record, status="done" if not missing and plotted else "incomplete",
                       runs_done=runs - missing)
    except Stopped:
        print("tidemarl-sweep: stopped, and its runs with it; run the same command again to run what is missing",
              file=sys.stderr)
        try:
            end_provenance(out, record, status="stopped")
        except OSError:
            pass
        return 130
    except RuntimeError as e:
        print(f"tidemarl-sweep: {e}", file=sys.stderr)
        return EXIT_RUNS_FAILED
    except OSError as e:
        print(f"tidemarl-sweep: cannot write into {out}: {e.strerror}", file=sys.stderr)
        return EXIT_RUNS_FAILED
    if status != 0 or missing:
        print(f"tidemarl-sweep: {missing} of {runs} runs are missing or failed (see {os.path.join(out, JOB_LOG)}); "
              "the summary holds the others. Run the same command again to retry them.", file=sys.stderr)
        return EXIT_RUNS_FAILED
    print(f"tidemarl-sweep: {runs} runs done; summary in {os.path.join(out, 'summary.csv')}")
    return EXIT_DONE if plotted else EXIT_RUNS_FAILED


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
