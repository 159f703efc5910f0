#!/usr/bin/env python3
"""Reads what bench/run.sh collected and prints the table of goals: for each figure the
game's median over the runs, circuslinux's from the same run, and whether the goal is met.
Usage: report.py RESULTS_DIR RUNS STARTS"""
import json
import statistics
import sys
from pathlib import Path

out, runs, starts = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
FRAME_MS = 1000 / 60
med = statistics.median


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


rows = []  # (figure, goal, game, circuslinux, met)


def row(name, goal, game, circus="", met=None):
    rows.append((name, goal, game, circus, "" if met is None else ("yes" if met else "NO")))


# Frame cost, from the timedemo's median aggregate.
bench = json.loads((out / "timedemo.json").read_text())["benchmarks"]
agg = {b["run_name"]: b for b in bench if b.get("aggregate_name") == "median"}
if not agg:  # a single repetition has no aggregates
    agg = {b["run_name"]: b for b in bench}
td = next(v for k, v in agg.items() if k.startswith("BM_TimedemoRound"))
row("frame cost, mean (timedemo)", "<= 0.087 ms", f"{td['mean_ms']:.3f} ms (CPU {td['cpu_mean_ms']:.3f})", "",
    td["cpu_mean_ms"] <= 0.087)
row("frame cost, p99 (timedemo)", "<= 0.3 ms", f"{td['p99_ms']:.3f} ms (CPU {td['cpu_p99_ms']:.3f})", "",
    td["cpu_p99_ms"] <= 0.3)

# CPU: each line "name program_ns xserver_ns wall_ns load hwm_kb".
cpu = {}
loads = []
for line in (out / "cpu").read_text().split("\n"):
    f = line.split()
    if f:
        wall = int(f[3])
        cpu.setdefault(f[0], []).append((100 * int(f[1]) / wall, 100 * int(f[2]) / wall))
        loads.append(float(f[4]))


def share(name, which):
    return med(x[which] for x in cpu[name])


g, c = share("game-play", 0), share("circus-play", 0)
row("CPU while playing, the program", "<= 0.9 %, < circuslinux", f"{g:.2f} %", f"{c:.2f} %", g <= 0.9 and g < c)
g, c = share("game-play", 1), share("circus-play", 1)
row("CPU while playing, the X server", "<= 0.6 %, < circuslinux", f"{g:.2f} %", f"{c:.2f} %", g <= 0.6 and g < c)
g, c = share("game-pause", 0), share("circus-pause", 0)
row("CPU paused (another window active)", "<= 0.3 %", f"{g:.2f} %", f"{c:.2f} % (plays on)", g <= 0.3)
g, c = share("game-pause", 1), share("circus-pause", 1)
row("CPU paused, the X server", "", f"{g:.2f} %", f"{c:.2f} %")


# Start-up: from the launch to the first frame of the program on screen (the game's
# second present: its first is the black window it opens with), and the CPU time by then.
def startup(program, flip):
    walls, cpus = [], []
    for i in range(1, starts + 1):
        rec = probe(out / f"start-{program}{i}.probe")
        t0 = int((out / f"start-{program}{i}.t0").read_text())
        real, mono = rec["clock"]
        walls.append((real + rec["flip"][flip] - mono - t0) / 1e6)
        cpus.append(rec["cpu_first_frames"][flip] / 1e6)
    return med(walls), med(cpus), max(walls)


gw, gc, gmax = startup("game", 1)
cw, cc, cmax = startup("circus", 0)
row(f"exec to first frame, median of {starts}", "<= 90 ms, < circuslinux",
    f"{gw:.0f} ms (CPU {gc:.0f} ms, max {gmax:.0f})", f"{cw:.0f} ms (CPU {cc:.0f} ms, max {cmax:.0f})",
    gw <= 90 and gw < cw)

# Peak resident set over the whole run of each (the probe reads it as the program exits).
g = med(probe(out / f"round{r}.probe")["hwm_kb"][0] / 1024 for r in range(1, runs + 1))
c = med(probe(out / f"circus{r}.probe")["hwm_kb"][0] / 1024 for r in range(1, runs + 1))
row("peak resident set", "<= 20 MB", f"{g:.1f} MB", f"{c:.1f} MB", g <= 20)


# Pacing over the 3600 frames of play. Frames that change nothing are not sent, and the
# lead-in changes only every 60 frames; in play every frame changes (the clock's text), so
# play is the run of 3600 flips that follows the lead-in's last gap of 30 frames or more.
# Appends a round's mean interval, p99 of its distance from 16.667 ms and drift.
def pacing(flips, means, p99s, drifts):
    gaps = [i for i in range(2, len(flips) - 3599) if flips[i] - flips[i - 1] >= 30 * FRAME_MS * 1e6]
    span = flips[gaps[-1]:gaps[-1] + 3600] if gaps else []
    if len(span) == 3600:
        intervals = [(b - a) / 1e6 for a, b in zip(span, span[1:])]
        means.append(statistics.mean(intervals))
        p99s.append(percentile([abs(i - FRAME_MS) for i in intervals], 0.99))
        drifts.append((span[-1] - span[0]) / 1e6 - 3599 * FRAME_MS)


def pacing_rows(label, means, p99s, drifts):
    if not means:
        row(f"{label}pacing", "", "no run of 3600 frames of play found", "", False)
        return
    m, p, d = med(means), med(p99s), med(drifts)
    row(f"{label}pacing, mean interval (3600 frames of play)", "16.667 ms +- 0.1 %", f"{m:.4f} ms", "",
        abs(m - FRAME_MS) <= FRAME_MS * 0.001)
    row(f"{label}pacing, p99 of |interval - 16.667 ms|", "<= 2 ms", f"{p:.2f} ms", "", p <= 2)
    row(f"{label}pacing, drift over the 3600 frames", "< 1 frame", f"{d:+.3f} ms", "", abs(d) < FRAME_MS)


means, p99s, drifts, latencies, buffers = [], [], [], [], []
for r in range(1, runs + 1):
    rec = probe(out / f"round{r}.probe")
    flips = rec["flip"]
    pacing(flips, means, p99s, drifts)
    # Hit sounds: from the start of the click's frame (the flip before the play call) to
    # the end of the mixer callback that carried the sound's first samples.
    for played, mix in zip(rec["play"], rec["mix"]):
        frame_start = max(f for f in flips if f <= played[0])
        latencies.append((mix[1] - frame_start) / 1e6)
    if "audio" in rec:
        buffers.append(rec["audio"][2])
pacing_rows("", means, p99s, drifts)
if latencies:
    l = med(latencies)
    row("click's frame to its sound's first samples mixed", "<= 25 ms",
        f"{l:.1f} ms ({len(latencies)} hits, max {max(latencies):.1f})", "", l <= 25)
else:
    row("click's frame to its sound's first samples mixed", "<= 25 ms", "no hits", "", False)
if buffers:
    row("audio buffer granted (512 asked)", "<= 1024 frames", f"{med(buffers):.0f}", "", med(buffers) <= 1024)

# Wayland alone: the game on sway (circuslinux needs X), and whether it started on Weston
# without a seat (255 and a message is the best it can do there).
g, s_ = share("sway-play", 0), share("sway-play", 1)
row("sway: CPU while playing, the game", "<= 2 %", f"{g:.2f} %", "", g <= 2)
row("sway: CPU while playing, sway", "", f"{s_:.2f} %")
g = med(probe(out / f"sway{r}.probe")["hwm_kb"][0] / 1024 for r in range(1, runs + 1))
row("sway: peak resident set", "<= 25 MB", f"{g:.1f} MB", "", g <= 25)
means, p99s, drifts = [], [], []
for r in range(1, runs + 1):
    pacing(probe(out / f"sway{r}.probe")["flip"], means, p99s, drifts)
pacing_rows("sway: ", means, p99s, drifts)
status = int((out / "weston-status").read_text())
row("Weston without a seat: exit status", "255 (never a signal)", str(status), "", status == 255)

# The figures in wall time depend on what else the machine runs: say how busy it was.
cores = len([l for l in Path("/proc/cpuinfo").read_text().split("\n") if l.startswith("processor")])
print(f"load average during the window runs: {min(loads):.1f} to {max(loads):.1f} on {cores} cores")
head = ("figure", "goal", "Quibbet", "circuslinux", "met")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(5)]
for r in [head] + rows:
    print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
