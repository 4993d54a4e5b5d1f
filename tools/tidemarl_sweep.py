#!/usr/bin/python3
"""tidemarl-sweep: one experiment over many ponds.

Runs tidemarl-sim for every seed and criterion through GNU parallel, on all
cores or on other machines through its ssh logins, then sums the runs up in
summary.csv and by_criterion.csv and draws one gnuplot chart per trait.
Running the same command again runs only the runs whose files are missing or
incomplete, so an interrupted sweep resumes where it stopped and failed runs
are retried.
"""

import argparse
import csv
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

EXIT_DONE = 0
EXIT_RUNS_FAILED = 1
EXIT_BAD_ARGUMENTS = 2

CRITERIA = ["similar-color", "big", "hyper", "long", "straight",
            "opposite-color", "small", "still", "short", "crooked"]
STARTS = ["random", "designer", "humanoid"]
# The traits CSV's per-trait columns, in its order; tidemarl-sim --help says
# what each measures.
TRAITS = ["mass", "hyperness", "length", "straightness", "color_purity", "parts"]
COLORS = ["red", "orange", "yellow", "green", "blue", "violet"]
SWEEP_FILE = "sweep.json"
JOB_LOG = "joblog"
RUN_FILES = ["stats.csv", "traits.csv", "final.tdm", "run.txt", "stats.csv.params", "traits.csv.params"]
# Ten colours that stay apart, one per criterion in the order given.
PLOT_COLORS = ["#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"]
SSH_CHECK_OPTIONS = ["-o", "BatchMode=yes", "-o", "ConnectTimeout=5"]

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
        if name not in CRITERIA:
            raise BadArguments(f"--criteria: '{name}' is not one of {', '.join(CRITERIA)} (or all)")
        if name not in chosen:
            chosen.append(name)
    return chosen


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        prog="tidemarl-sweep",
        description="Run tidemarl-sim for every seed and criterion through GNU parallel and sum the runs up.",
        epilog="Output folder: sweep.json (what the sweep is), joblog (GNU parallel's), "
               "runs/CRITERION/seed_K/ with stats.csv, traits.csv, final.tdm and run.txt, "
               "summary.csv (one row per run), by_criterion.csv (mean over seeds, standard "
               "deviation and 95% interval of every final figure), over_time.csv and "
               "plots/TRAIT.png. Running the same command again runs only the runs whose files are "
               "missing or incomplete. Exit status: 0 done, 1 some runs failed or a tool is "
               "missing, 2 bad arguments (nothing is run).")
    parser.add_argument("--seeds", required=True, help="FIRST-LAST, e.g. 1-20, or one seed")
    parser.add_argument("--criteria", required=True, help="names separated by commas, or all")
    parser.add_argument("--ticks", required=True, help="ticks per run")
    parser.add_argument("--start", default="random", help="random (default), designer or humanoid")
    parser.add_argument("--sample-every", default="100", help="ticks between the runs' CSV rows, a multiple "
                        "of 100 (default 100: every statistics sample)")
    parser.add_argument("--out", required=True, help="output folder (made if missing)")
    parser.add_argument("--jobs", help="runs at once on this machine (default: one per core)")
    parser.add_argument("--hosts", help="GNU parallel sshlogin file: spread the runs over these machines "
                        "(':' is this one); each needs tidemarl-sim on its PATH")
    parser.add_argument("--sim", help="the tidemarl-sim to run here (default: the one beside this "
                        "program, else the one on PATH)")

    # argparse's own errors exit with 2 too.
    args = parser.parse_args(argv)
    seeds = parse_seeds(args.seeds)
    criteria = parse_criteria(args.criteria)
    if not re.fullmatch(r"\d+", args.ticks) or not 1 <= int(args.ticks) <= 4294967295:
        raise BadArguments(f"--ticks '{args.ticks}' is not a whole number from 1 to 4294967295")
    if not re.fullmatch(r"\d+", args.sample_every) or int(args.sample_every) < 100 or int(args.sample_every) % 100:
        raise BadArguments(f"--sample-every '{args.sample_every}' is not a multiple of 100 ticks "
                           "(the statistics sample every 100)")
    if int(args.ticks) % int(args.sample_every):
        raise BadArguments(f"--ticks {args.ticks} is not a multiple of --sample-every {args.sample_every}, "
                           "so the runs' last rows would not be their final ponds")
    if args.start not in STARTS:
        raise BadArguments(f"--start '{args.start}' is not one of {', '.join(STARTS)}")
    if args.jobs is not None and (not re.fullmatch(r"\d+", args.jobs) or int(args.jobs) < 1):
        raise BadArguments(f"--jobs '{args.jobs}' is not a whole number of at least 1")
    if args.jobs is not None and args.hosts is not None:
        raise BadArguments("--jobs is for this machine; with --hosts give each host's cores as N/host in the file")
    return args, seeds, criteria


def sweep_identity(seeds, criteria, ticks, start, sample_every):
    return {"seeds": [seeds[0], seeds[1]], "criteria": criteria, "ticks": ticks, "start": start,
            "sample_every": sample_every}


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
        return (f"seeds {identity['seeds'][0]}-{identity['seeds'][1]}, criteria {','.join(identity['criteria'])}, "
                f"{identity['ticks']} ticks, start {identity['start']}, a row every {identity['sample_every']} ticks")
    except (KeyError, TypeError, IndexError):
        return "unreadable"


def ssh_check_command(sshlogin):
    """The command that asks an sshlogin for its tidemarl-sim, or None for this machine."""
    m = re.fullmatch(r"(?:@[^/]+/)?(?:\d*/)?(.+)", sshlogin)
    login = m.group(1) if m else sshlogin
    if login == ":":
        return None
    words = login.split()
    if len(words) == 1:
        words = ["ssh", words[0]]
    return [words[0]] + SSH_CHECK_OPTIONS + words[1:] + ["command -v tidemarl-sim"]


def reachable_hosts(hosts_file):
    """The sshlogins of the file that answer and have tidemarl-sim; warns about the rest."""
    try:
        with open(hosts_file) as f:
            lines = [line.strip() for line in f]
    except OSError as e:
        raise BadArguments(f"--hosts '{hosts_file}' cannot be read: {e.strerror}")
    logins = [line for line in lines if line and not line.startswith("#")]
    if not logins:
        raise BadArguments(f"--hosts '{hosts_file}' names no host")
    usable = []
    for login in logins:
        command = ssh_check_command(login)
        if command is None:
            usable.append(login)
            continue
        try:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
            ok = done.returncode == 0 and done.stdout.strip() != ""
            why = "it has no tidemarl-sim on its PATH" if done.returncode in (0, 1) else "ssh cannot log in"
        except (OSError, subprocess.TimeoutExpired) as e:
            ok, why = False, f"ssh failed: {e}"
        if ok:
            usable.append(login)
        else:
            print(f"tidemarl-sweep: host '{login}' left out: {why}", file=sys.stderr)
    if not usable:
        raise BadArguments(f"--hosts '{hosts_file}' names no reachable host with tidemarl-sim")
    return usable


def find_sim(explicit):
    if explicit:
        return os.path.abspath(explicit)
    beside = os.path.join(os.path.dirname(os.path.realpath(__file__)), "tidemarl-sim")
    if os.access(beside, os.X_OK):
        return beside
    return shutil.which("tidemarl-sim")


def run_directory(criterion, seed):
    return f"{criterion}/seed_{seed}"


JOB_LOG_HEADER = "Seq\tHost\tStarttime\tJobRuntime\tSend\tReceive\tExitval\tSignal\tCommand\n"


def run_all(args, todo, sim, hosts):
    """The given runs, (criterion, seed) pairs, through GNU parallel; returns its exit status."""
    out = os.path.abspath(args.out)
    folder = "{1}/seed_{2}"
    sim_options = f"--seed {{2}} --criterion {{1}} --ticks {int(args.ticks)}"
    if args.start != "random":
        sim_options += f" --start {args.start}"
    if int(args.sample_every) != 100:
        sim_options += f" --sample-every {int(args.sample_every)}"
    # Here the tidemarl-sim found above; on another machine the one on its PATH.
    # Only GNU parallel's own (quoted) replacements and fixed words reach the
    # job's shell: the runs' folders are relative to runs/, so no path does.
    job = (f'mkdir -p {folder} && "${{TIDEMARL_SWEEP_SIM:-tidemarl-sim}}" {sim_options} '
           f"--csv {folder}/stats.csv --traits {folder}/traits.csv --save {folder}/final.tdm "
           f"> {folder}/run.txt")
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
        hosts_file.write("\n".join(hosts) + "\n")
        hosts_file.close()
        command += ["--sshloginfile", hosts_file.name, "--workdir", "..."]
        for name in RUN_FILES:
            command += ["--return", f"{folder}/{name}"]
        command.append("--cleanup")
    elif args.jobs is not None:
        command += ["--jobs", args.jobs]
    command += [job, ":::"] + [c for c, _ in todo] + [":::"] + [str(s) for _, s in todo]
    environment = dict(os.environ)
    if sim:
        environment["TIDEMARL_SWEEP_SIM"] = sim
    try:
        return run_guarded(command, os.path.join(out, "runs"), environment)
    finally:
        if hosts_file is not None:
            os.unlink(hosts_file.name)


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


def read_run(out, criterion, seed, ticks):
    """One finished run's final figures, or None while any of its files is
    missing or stops short of the last tick (killed, failed or removed)."""
    folder = os.path.join(out, "runs", run_directory(criterion, seed))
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
    row = {"criterion": criterion, "seed": seed, "ticks": ticks,
           "final_swimbots": int(done.group(3)), "births": int(done.group(5)), "deaths": int(done.group(6))}
    last = traits[-1]
    # A row cut short (an extinct pond's, from older builds) leaves its
    # figures empty rather than failing the summary.
    for trait in TRAITS:
        row[f"{trait}_mean"] = last.get(f"{trait}_mean") or ""
    for color in COLORS:
        row[f"{color}_share"] = last.get(f"{color}_share") or ""
    return row, traits


def missing_runs(out, seeds, criteria, ticks):
    return [(criterion, seed) for criterion in criteria for seed in range(seeds[0], seeds[1] + 1)
            if read_run(out, criterion, seed, ticks) is None]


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
    return "" if value is None else f"{value:.9g}"


def summarise(out, seeds, criteria, ticks):
    """Writes summary.csv, by_criterion.csv and over_time.csv; returns the
    per-criterion series over time for the plots and the count of missing runs."""
    summary_columns = (["criterion", "seed", "ticks", "final_swimbots", "births", "deaths"]
                       + [f"{t}_mean" for t in TRAITS] + [f"{c}_share" for c in COLORS])
    measures = ["final_swimbots", "births", "deaths"] + [f"{t}_mean" for t in TRAITS] + [f"{c}_share" for c in COLORS]
    series_columns = ["swimbots"] + [f"{t}_mean" for t in TRAITS]
    rows = []
    over_time = {}
    missing = 0
    for criterion in criteria:
        per_tick = {}
        for seed in range(seeds[0], seeds[1] + 1):
            run = read_run(out, criterion, seed, ticks)
            if run is None:
                missing += 1
                continue
            row, traits = run
            rows.append(row)
            for sample in traits:
                per_tick.setdefault(int(sample["tick"]), []).append(sample)
        over_time[criterion] = per_tick

    with open(os.path.join(out, "summary.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(summary_columns)
        for row in rows:
            writer.writerow([row[c] for c in summary_columns])

    with open(os.path.join(out, "by_criterion.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["criterion", "measure", "runs", "mean", "sd", "ci95_low", "ci95_high"])
        for criterion in criteria:
            mine = [r for r in rows if r["criterion"] == criterion]
            for measure in measures:
                n, mean, sd, low, high = spread([number(str(r[measure])) for r in mine])
                writer.writerow([criterion, measure, n, figure(mean), figure(sd), figure(low), figure(high)])

    series = {}
    with open(os.path.join(out, "over_time.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        header = ["criterion", "tick"]
        for column in series_columns:
            header += [f"{column}_runs", column, f"{column}_sd"]
        writer.writerow(header)
        for criterion in criteria:
            lines = []
            for tick in sorted(over_time[criterion]):
                samples = over_time[criterion][tick]
                line = [criterion, tick]
                for column in series_columns:
                    n, mean, sd, _, _ = spread([number(s[column]) for s in samples])
                    line += [n, figure(mean), figure(sd if sd is not None else 0.0 if n else None)]
                writer.writerow(line)
                lines.append(line)
            series[criterion] = lines
    return series, series_columns, missing


# What may stand inside a quoted string of the plotting script: names from
# this program's own lists and figures, never a path or other outside text.
PLOT_TEXT = re.compile(r"[A-Za-z0-9 _.,:=%+()-]*")


def plot_text(text):
    if not PLOT_TEXT.fullmatch(text):
        raise ValueError(f"not for a plotting script: {text!r}")
    return f"'{text}'"


def plot(out, series, series_columns, seeds_count):
    """One PNG per trait: the mean over seeds against time per criterion, with
    a band of one standard deviation between seeds."""
    plots = os.path.join(out, "plots")
    try:
        os.makedirs(plots, exist_ok=True)
        data = tempfile.mkdtemp(prefix=".plotting_", dir=plots)
    except OSError as e:
        print(f"tidemarl-sweep: cannot make the charts in {plots}: {e.strerror}", file=sys.stderr)
        return False
    try:
        # gnuplot runs in the scratch folder and names files relative to it.
        for criterion, lines in series.items():
            with open(os.path.join(data, f"{criterion}.dat"), "w") as f:
                for line in lines:
                    f.write(" ".join("NaN" if v == "" else str(v) for v in line[1:]) + "\n")
        script = ["set terminal pngcairo size 1000,600 noenhanced",
                  "set datafile missing 'NaN'",
                  "set key outside right top",
                  "set xlabel 'tick'",
                  "set format x '%.0f'",
                  "set grid",
                  "set style fill transparent solid 0.18 noborder"]
        names = []
        for k, column in enumerate(series_columns):
            mean_column = 3 + 3 * k  # tick is 1; then runs, mean, sd per column
            name = column[:-5] if column.endswith("_mean") else column
            names.append(name)
            script.append(f"set output {plot_text(name + '.png')}")
            script.append(f"set title {plot_text(f'{name}: mean over up to {seeds_count} seeds per criterion, band: one standard deviation between seeds')}")
            script.append(f"set ylabel {plot_text(name)}")
            parts = []
            for i, criterion in enumerate(series):
                path = plot_text(f"{criterion}.dat")
                colour = f"rgb '{PLOT_COLORS[i % len(PLOT_COLORS)]}'"
                parts.append(f"{path} using 1:(${mean_column}-${mean_column + 1}):(${mean_column}+${mean_column + 1}) "
                             f"with filledcurves lc {colour} notitle")
                parts.append(f"{path} using 1:{mean_column} with lines lw 2 lc {colour} title {plot_text(criterion)}")
            script.append("plot " + ", \\\n     ".join(parts))
        done = subprocess.run(["gnuplot"], input="\n".join(script) + "\n", text=True, capture_output=True,
                              cwd=data)
        if done.returncode != 0:
            print(f"tidemarl-sweep: gnuplot failed: {done.stderr.strip()}", file=sys.stderr)
            return False
        for name in names:
            os.replace(os.path.join(data, name + ".png"), os.path.join(plots, name + ".png"))
        return True
    except OSError as e:
        print(f"tidemarl-sweep: cannot write the charts in {plots}: {e.strerror}", file=sys.stderr)
        return False
    finally:
        shutil.rmtree(data, ignore_errors=True)


def main(argv):
    try:
        args, seeds, criteria = parse_arguments(argv)
        for tool, package in (("parallel", "parallel"), ("gnuplot", "gnuplot-nox")):
            if shutil.which(tool) is None:
                print(f"tidemarl-sweep: {tool} is not installed (Debian: apt-get install {package})", file=sys.stderr)
                return EXIT_RUNS_FAILED
        try:
            import scipy.stats  # noqa: F401  (the intervals' t quantiles)
        except ImportError:
            print("tidemarl-sweep: SciPy is not installed (Debian: apt-get install python3-scipy)", file=sys.stderr)
            return EXIT_RUNS_FAILED
        sim = find_sim(args.sim)
        if args.hosts is None and (sim is None or not os.access(sim, os.X_OK)):
            raise BadArguments("no tidemarl-sim to run: none beside this program or on PATH (see --sim)")
        hosts = reachable_hosts(args.hosts) if args.hosts is not None else None
        if hosts is not None and sim is None and any(ssh_check_command(h) is None for h in hosts):
            raise BadArguments(f"--hosts '{args.hosts}' names this machine (':'), which has no tidemarl-sim (see --sim)")
        identity = sweep_identity(seeds, criteria, int(args.ticks), args.start, int(args.sample_every))
        prepare_output_folder(args.out, identity)
    except BadArguments as e:
        print(f"tidemarl-sweep: {e}", file=sys.stderr)
        return EXIT_BAD_ARGUMENTS

    out = os.path.abspath(args.out)
    ticks = int(args.ticks)
    runs = (seeds[1] - seeds[0] + 1) * len(criteria)
    status = 0
    try:
        # A run is redone unless all its files are there and reach the last
        # tick: killed, failed or deleted runs alike.
        todo = missing_runs(out, seeds, criteria, ticks)
        if todo:
            status = run_all(args, todo, sim, hosts)
        series, columns, missing = summarise(out, seeds, criteria, ticks)
        plotted = plot(out, series, columns, seeds[1] - seeds[0] + 1)
    except Stopped:
        print("tidemarl-sweep: stopped, and its runs with it; run the same command again to run what is missing",
              file=sys.stderr)
        return 130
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
