#!/usr/bin/env python3
"""Reads what bench/run.sh collected and prints the table of figures: the median over
the runs, and whether it meets its goal. Usage: report.py RESULTS_DIR RUNS"""
import json
import statistics
import sys
from pathlib import Path

out, runs = Path(sys.argv[1]), int(sys.argv[2])
FRAME_MS = 1000 / 60


def percentile(values, fraction):
    values = sorted(values)
    return values[min(len(values) - 1, round(fraction * (len(values) - 1)))]


def probe(path):
    rec = {"flip": [], "play": [], "mix": []}
    for line in path.read_text().split("\n"):
        f = line.split()
        if not f:
            continue
        if f[0] in rec:
            rec[f[0]].append([int(x) for x in f[1:]])
        else:
            rec[f[0]] = [int(x) for x in f[1:]]
    rec["flip"] = [x[0] for x in rec["flip"]]
    return rec


rows = []  # (figure, measured, goal, met)


def row(name, value, unit, goal_text, met, note=""):
    rows.append((name, f"{value:.3f} {unit}".strip() + (f" ({note})" if note else ""), goal_text, met))


# Frame cost, from the timedemo's median aggregate.
bench = json.loads((out / "timedemo.json").read_text())["benchmarks"]
med = {b["run_name"]: b for b in bench if b.get("aggregate_name") == "median"}
if not med:  # a single repetition has no aggregates
    med = {b["run_name"]: b for b in bench}
td = next(v for k, v in med.items() if k.startswith("BM_TimedemoRound"))
row("frame cost, mean", td["mean_ms"], "ms", "<= 0.15 ms", td["mean_ms"] <= 0.15, f"CPU {td['cpu_mean_ms']:.3f} ms")
row("frame cost, p99", td["p99_ms"], "ms", "<= 0.3 ms", td["p99_ms"] <= 0.3, f"CPU {td['cpu_p99_ms']:.3f} ms")

# Pacing: 3600 intervals from the first frame of play.
means, p99s, drifts, startups, startup_cpu, hwms = [], [], [], [], [], []
latencies, play_latencies, buffers = [], [], []
for r in range(1, runs + 1):
    rec = probe(out / f"round{r}.probe")
    flips = rec["flip"]
    first = 1 + 180  # flip 0 is the black window; then 180 frames of lead-in
    span = flips[first:first + 3601]
    if len(span) == 3601:
        intervals = [(b - a) / 1e6 for a, b in zip(span, span[1:])]
        means.append(statistics.mean(intervals))
        p99s.append(percentile([abs(i - FRAME_MS) for i in intervals], 0.99))
        half = len(intervals) // 2
        drifts.append(((span[-1] - span[0]) / 1e6 - 3600 * FRAME_MS,
                       statistics.mean(intervals[half:]) - statistics.mean(intervals[:half])))
    hwms.append(rec["hwm_kb"][0] / 1024)
    # Hit sounds: from the start of the click's frame (the flip before the play call) to
    # the end of the mixer callback that carried the sound's first samples.
    for play, mix in zip(rec["play"], rec["mix"]):
        frame_start = max(f for f in flips if f <= play[0])
        latencies.append((mix[1] - frame_start) / 1e6)
        play_latencies.append((mix[1] - play[0]) / 1e6)
    if "audio" in rec:
        buffers.append(rec["audio"][2])
for kind in ("round", "pause"):
    for r in range(1, runs + 1):
        rec = probe(out / f"{kind}{r}.probe")
        t0 = int((out / f"{kind}{r}.t0").read_text())
        real, mono = rec["clock"]
        startups.append((real + rec["flip"][1] - mono - t0) / 1e6)
        startup_cpu.append(rec["cpu_first_frames"][1] / 1e6)

if means:
    m = statistics.median(means)
    row("pacing, mean interval", m, "ms", "16.667 ms +- 0.1 %", abs(m - FRAME_MS) <= FRAME_MS * 0.001)
    p = statistics.median(p99s)
    row("pacing, p99 of |interval - 16.667|", p, "ms", "<= 2 ms", p <= 2)
    d = statistics.median([x[0] for x in drifts])
    h = statistics.median([x[1] for x in drifts])
    row("pacing, drift over 3600 frames", d, "ms", "none (< 1 frame)", abs(d) < FRAME_MS,
        f"2nd half minus 1st half mean {h:+.4f} ms")
else:
    rows.append(("pacing", "round too short", "", False))


def cpu(kind):
    shares = []
    for r in range(1, runs + 1):
        ticks, hz, seconds = map(int, (out / f"{kind}{r}.cpu").read_text().split())
        shares.append(100 * ticks / hz / seconds)
    return statistics.median(shares)


c = cpu("round")
row("CPU while playing", c, "%", "<= 3 % of a core", c <= 3)
c = cpu("pause")
row("CPU while paused", c, "%", "<= 0.5 % of a core", c <= 0.5)
s = statistics.median(startups)
row("start-up to first game frame", s, "ms", "<= 100 ms", s <= 100,
    f"CPU {statistics.median(startup_cpu):.0f} ms, max {max(startups):.0f} ms")
m = statistics.median(hwms)
row("peak resident set", m, "MB", "<= 30 MB", m <= 30)
if buffers:
    b = statistics.median(buffers)
    row("audio buffer granted", b, "frames", "<= 1024", b <= 1024)
if latencies:
    l = statistics.median(latencies)
    row("click frame -> first sample mixed", l, "ms", "<= 25 ms", l <= 25,
        f"{len(latencies)} hits, max {max(latencies):.1f} ms; from the play call {statistics.median(play_latencies):.1f} ms")
else:
    rows.append(("click frame -> first sample mixed", "no hits", "<= 25 ms", False))

# The figures in wall time depend on what else the machine runs: say how busy it was.
loads = [float(x) for x in (out / "loadavg").read_text().split()]
cores = len([l for l in Path("/proc/cpuinfo").read_text().split("\n") if l.startswith("processor")])
print(f"load average during the window runs: {min(loads):.1f} to {max(loads):.1f} on {cores} cores")

width = max(len(r[0]) for r in rows)
print(f"\n{'figure':<{width}}  {'goal':<20}  {'met':<4}  median of {runs} run(s)")
for name, value, goal, met in rows:
    print(f"{name:<{width}}  {goal:<20}  {'yes' if met else 'NO':<4}  {value}")
