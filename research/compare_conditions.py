#!/usr/bin/python3
"""Compares the final traits of runs under named conditions.

Reads OUT/runs/CONDITION/seed_K/traits.csv (tidemarl-sim --traits) of every
run that reached its last tick, and for each pair of conditions asked for
writes the difference of the final means with its 95% interval (Welch),
Welch's t and the Mann-Whitney U test (SciPy) to OUT/compare.csv and as a
Markdown table to standard output; with --chart, draws the mean over seeds
against time, with its 95% confidence band, for each condition (gnuplot).
"""
import argparse
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

from scipy import stats

# Mate choice's 0-to-1 scores in the units the README quotes.
UNITS = {"length": 250.0, "mass": 1250.0}


def read_condition(out, condition, trait, ticks):
    """Per seed: the final value and the series over time, of the runs that finished."""
    folder = os.path.join(out, "runs", condition)
    finals, series, started = {}, {}, 0
    for name in sorted(os.listdir(folder)):
        if not name.startswith("seed_"):
            continue
        started += 1
        with open(os.path.join(folder, name, "traits.csv"), newline="") as f:
            rows = list(csv.DictReader(f))
        scale = UNITS.get(trait, 1.0)
        points = [(int(r["tick"]), float(r[f"{trait}_mean"]) * scale) for r in rows if r[f"{trait}_mean"] != ""]
        series[name] = dict(points)
        if rows and int(rows[-1]["tick"]) == ticks and rows[-1][f"{trait}_mean"] != "":
            finals[name] = points[-1][1]
    return finals, series, started


def mean_interval(values):
    n = len(values)
    mean = sum(values) / n
    sd = math.sqrt(sum((v - mean) ** 2 for v in values) / (n - 1)) if n > 1 else 0.0
    half = stats.t.ppf(0.975, n - 1) * sd / math.sqrt(n) if n > 1 else float("nan")
    return mean, sd, half


def compare(a, b):
    """Difference of means a - b with Welch's 95% interval, Welch's t and p, Mann-Whitney U and p."""
    ma, sa, _ = mean_interval(a)
    mb, sb, _ = mean_interval(b)
    va, vb = sa * sa / len(a), sb * sb / len(b)
    df = (va + vb) ** 2 / (va * va / (len(a) - 1) + vb * vb / (len(b) - 1))
    half = stats.t.ppf(0.975, df) * math.sqrt(va + vb)
    welch = stats.ttest_ind(a, b, equal_var=False)
    mann = stats.mannwhitneyu(a, b, alternative="two-sided")
    return ma - mb, half, welch.statistic, welch.pvalue, mann.statistic, mann.pvalue


def chart(out, conditions, all_series, trait, png, title):
    """Mean over seeds against time with its 95% band, one line per condition."""
    with tempfile.TemporaryDirectory() as scratch:
        plots = []
        for k, condition in enumerate(conditions):
            ticks = sorted({t for s in all_series[condition].values() for t in s})
            with open(os.path.join(scratch, f"c{k}.dat"), "w") as f:
                for t in ticks:
                    values = [s[t] for s in all_series[condition].values() if t in s]
                    if len(values) < 2:
                        continue
                    mean, _, half = mean_interval(values)
                    f.write(f"{t} {mean} {mean - half} {mean + half}\n")
            plots.append(f"'c{k}.dat' using 1:3:4 with filledcurves lc {k + 1} fs transparent solid 0.2 notitle")
            plots.append(f"'c{k}.dat' using 1:2 with lines lw 2 lc {k + 1} title '{condition}'")
        script = "\n".join([
            "set terminal pngcairo size 900,540 noenhanced" if has_cairo() else "set terminal png size 900,540",
            "set output 'chart.png'",
            f"set title '{title}'",
            "set xlabel 'tick'",
            f"set ylabel 'mean {trait}{' (world units)' if trait == 'length' else ''}, 95% band over seeds'",
            "set key top left", "set grid",
            "plot " + ", ".join(plots),
        ])
        with open(os.path.join(scratch, "chart.gp"), "w") as f:
            f.write(script + "\n")
        subprocess.run(["gnuplot", "chart.gp"], cwd=scratch, check=True)
        shutil.copyfile(os.path.join(scratch, "chart.png"), png)


def has_cairo():
    probe = subprocess.run(["gnuplot", "-e", "set terminal pngcairo"], capture_output=True)
    return probe.returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", help="the folder with runs/CONDITION/seed_K/")
    parser.add_argument("--pairs", required=True, help="A:B,C:D ... the pairs to compare (A minus B)")
    parser.add_argument("--ticks", type=int, required=True, help="the runs' last tick")
    parser.add_argument("--trait", default="length", help="the traits.csv measure (default length)")
    parser.add_argument("--chart", action="append", default=[],
                        help="PNG=COND,COND,...=TITLE: a chart of those conditions (repeatable)")
    args = parser.parse_args()
    pairs = [p.split(":") for p in args.pairs.split(",")]
    conditions = sorted({c for p in pairs for c in p} |
                        {c for spec in args.chart for c in spec.split("=")[1].split(",")})
    finals, series, started = {}, {}, {}
    for c in conditions:
        finals[c], series[c], started[c] = read_condition(args.out, c, args.trait, args.ticks)
    print(f"| condition | ponds alive at the end | final {args.trait}: mean ± sd [95% interval] |")
    print("|---|---|---|")
    for c in conditions:
        mean, sd, half = mean_interval(list(finals[c].values()))
        print(f"| {c} | {len(finals[c])} of {started[c]} | {mean:.1f} ± {sd:.1f} [{mean - half:.1f}, {mean + half:.1f}] |")
    print()
    print("| pair | difference of means [95% interval] | Welch t | p | Mann-Whitney U | p |")
    print("|---|---|---|---|---|---|")
    with open(os.path.join(args.out, "compare.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["a", "b", "trait", "n_a", "n_b", "difference", "ci_low", "ci_high", "welch_t", "welch_p",
                    "mann_whitney_u", "mann_whitney_p"])
        for a, b in pairs:
            va, vb = list(finals[a].values()), list(finals[b].values())
            d, half, t, pt, u, pu = compare(va, vb)
            w.writerow([a, b, args.trait, len(va), len(vb), f"{d:.6g}", f"{d - half:.6g}", f"{d + half:.6g}",
                        f"{t:.6g}", f"{pt:.3g}", f"{u:.6g}", f"{pu:.3g}"])
            print(f"| {a} − {b} | {d:+.1f} [{d - half:+.1f}, {d + half:+.1f}] | {t:.2f} | {pt:.2g} | {u:.0f} | {pu:.2g} |")
    for spec in args.chart:
        png, names, title = spec.split("=", 2)
        chart(args.out, names.split(","), series, args.trait, png, title)
    return 0


if __name__ == "__main__":
    sys.exit(main())
