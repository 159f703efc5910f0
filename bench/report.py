#!/usr/bin/env python3
"""Reads what bench/run.sh collected and prints the table of goals: for each figure the
game's median over the runs, circuslinux's from the same run, and whether the goal is met;
then the figures of play on each kind of display side by side.
Usage: report.py RESULTS_DIR RUNS STARTS KIND..."""
import json
import statistics
import sys
from pathlib import Path

out, runs, starts, kinds = Path(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
FRAME_MS = 1000 / 60
ON_60HZ_XORG = ("xorg", "xorg-2x", "fullscreen")  # bench/run.sh's kinds on Xorg's dummy driver
med = statistics.median


def percentile(values, fraction):
    values = sorted(values)
    return values[min(len(values) - 1, round(fraction * (len(values) - 1)))]


def probe(path):
    rec = {"flip": [], "play": [], "mix": [], "refresh": []}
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


def table(head, rows):
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]
    for r in [head] + rows:
        print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())


# CPU: each line "kind/name program_ns servers_ns wall_ns load hwm_kb"; the servers are the
# X server, or the compositor and its X server, or sway.
cpu = {}
loads = []
for line in (out / "cpu").read_text().split("\n"):
    f = line.split()
    if f:
        wall = int(f[3])
        cpu.setdefault(f[0], []).append((100 * int(f[1]) / wall, 100 * int(f[2]) / wall))
        loads.append(float(f[4]))


def share(kind, name, which):
    """Median over the runs of the CPU share of the program (0) or the display (1), or None
    where it was not measured (a display that did not run)."""
    taken = cpu.get(f"{kind}/{name}")
    return med(x[which] for x in taken) if taken else None


def peak_mb(kind, name):
    """Peak resident set over a whole run (the probe reads it as the program exits), or None."""
    paths = [out / f"{kind}-{name}{r}.probe" for r in range(1, runs + 1)]
    peaks = [probe(p).get("hwm_kb", [None])[0] for p in paths if p.exists()]
    peaks = [k / 1024 for k in peaks if k is not None]
    return med(peaks) if peaks else None


def pacing(kind):
    """Medians over the runs of the mean interval, the p99 of |interval - 16.667 ms|, the
    drift from the schedule and the frame times skipped over the 3600 frames of play, or
    None. Where presents wait for the display every frame is presented; elsewhere frames
    that change nothing are not sent, and the lead-in changes only every 60 frames while in
    play every frame changes (the clock's text): play is the run of 3600 flips that follows
    the lead-in's last gap of 30 frames or more, or, with no such gap, the 3600 after the
    black window and the lead-in's 180. A stall skips the frame times it missed (the pacer
    keeps its schedule): the drift is how far the frames' times moved off the schedule the
    first frame set (the median over the last 60 frames against the first 60), the skipped
    times counted apart."""
    means, p99s, drifts, skips = [], [], [], []
    for r in range(1, runs + 1):
        span = play_span(kind, r)[0]
        if span:
            intervals = [(b - a) / 1e6 for a, b in zip(span, span[1:])]
            means.append(statistics.mean(intervals))
            p99s.append(percentile([abs(i - FRAME_MS) for i in intervals], 0.99))
            since = [(f - span[0]) / 1e6 for f in span]
            slots = [round(t / FRAME_MS) for t in since]
            off = [t - n * FRAME_MS for t, n in zip(since, slots)]
            drifts.append(med(off[-60:]) - med(off[:60]))
            skips.append(slots[-1] - 3599)
    return (med(means), med(p99s), med(drifts), med(skips)) if means else None


def play_span(kind, run):
    """The flips of play in that run's round (see pacing), or [] where there is no such run,
    and the probe's notes."""
    path = out / f"{kind}-round{run}.probe"
    rec = probe(path) if path.exists() else {"flip": [], "refresh": []}
    flips = rec["flip"]
    gaps = [i for i in range(2, len(flips) - 3599) if flips[i] - flips[i - 1] >= 30 * FRAME_MS * 1e6]
    span = flips[gaps[-1]:gaps[-1] + 3600] if gaps else flips[181:181 + 3600]
    return (span if len(span) == 3600 else []), rec


def late_frames(kind):
    """Where the game waits for the display's refreshes (the probe's "refresh" notes): the
    median over the runs of the frames of play shown a refresh late, and of those at the
    resize (F11 or the window's new size, asked for after the lead-in: from the moment
    bench/run.sh asked, noted in KIND-roundN.resize, to the first frame on time again), and
    the late ones of every run. Refresh n begins at base + n * period, the period and base
    fitted to the answers' times: an X server without a GPU (Xorg's dummy driver) counts
    refreshes on a timer, which fires late while the server is busy, and answers a wait for
    a refresh that has begun already at once, with the time it answered. A frame was late
    when it went out (its wait was asked for right after) once the refresh it was due at
    had begun. Of each late frame: how long after the refresh before it began the game
    read that refresh's answer, where the frame began, its work from there to its wait,
    and whether it was the resize's. None where no run waited for refreshes."""
    counts, resizes, late = [], [], []
    for r in range(1, runs + 1):
        span, rec = play_span(kind, r)
        waits = [w for w in rec["refresh"] if w[1]]  # (due 0: the next refresh, whichever)
        played = [i for i in range(1, len(waits)) if span and span[0] <= waits[i][0] <= span[-1]]
        if not played:
            continue
        half = len(waits) // 2  # (answers half a run apart, the median of their slopes)
        period = med((b[3] - a[3]) / (b[2] - a[2]) for a, b in zip(waits, waits[half:]) if b[2] > a[2])  # us
        base = percentile([w[3] - period * w[2] for w in waits], 0.05)

        def begins(msc):
            return (base + period * msc) * 1000

        mark = out / f"{kind}-round{r}.resize"
        real, mono = rec["clock"]
        resized = int(mark.read_text()) - real + mono if mark.exists() else None
        n = at_resize = 0
        for i in played:
            (asked, due, _, _, _), before = waits[i], waits[i - 1]
            if asked <= begins(due):
                if resized is not None and asked > resized:
                    resized = None  # on time again: the resize is over
                continue
            ours = resized is not None and asked > resized
            at_resize += ours
            n += not ours
            late.append(((before[4] - begins(before[2])) / 1e6, (asked - before[4]) / 1e6, ours))
        counts.append(n)
        resizes.append(at_resize)
    return (med(counts), med(resizes), late) if counts else None


def goals_on_xvfb():
    """The table of goals: the timedemo, and everything measured under Xvfb."""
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
    if "xvfb" not in kinds:
        return rows

    g, c = share("xvfb", "game-play", 0), share("xvfb", "circus-play", 0)
    row("CPU while playing, the program", "<= 0.9 %, < circuslinux", f"{g:.2f} %", f"{c:.2f} %", g <= 0.9 and g < c)
    g, c = share("xvfb", "game-play", 1), share("xvfb", "circus-play", 1)
    row("CPU while playing, the X server", "<= 0.6 %, < circuslinux", f"{g:.2f} %", f"{c:.2f} %", g <= 0.6 and g < c)
    g, c = share("xvfb", "game-pause", 0), share("xvfb", "circus-pause", 0)
    row("CPU paused (another window active)", "<= 0.3 %", f"{g:.2f} %", f"{c:.2f} % (plays on)", g <= 0.3)
    g, c = share("xvfb", "game-pause", 1), share("xvfb", "circus-pause", 1)
    row("CPU paused, the X server", "", f"{g:.2f} %", f"{c:.2f} %")

    # Start-up: from the launch to the first frame of the program on screen (the game's
    # second present: its first is the black window it opens with), and the CPU time by then.
    # A start-up that showed no such frame (closed before it, on a busy machine) is left out.
    def startup(program, flip):
        walls, cpus = [], []
        for i in range(1, starts + 1):
            rec = probe(out / f"xvfb-start-{program}{i}.probe")
            if len(rec["flip"]) <= flip:
                continue
            t0 = int((out / f"xvfb-start-{program}{i}.t0").read_text())
            real, mono = rec["clock"]
            walls.append((real + rec["flip"][flip] - mono - t0) / 1e6)
            cpus.append(rec["cpu_first_frames"][flip] / 1e6)
        return (med(walls), med(cpus), max(walls), len(walls)) if walls else (0, 0, 0, 0)

    gw, gc, gmax, gn = startup("game", 1)
    cw, cc, cmax, cn = startup("circus", 0)
    if gn and cn:
        row(f"exec to first frame, median of {gn} and {cn}", "<= 90 ms, < circuslinux",
            f"{gw:.0f} ms (CPU {gc:.0f} ms, max {gmax:.0f})", f"{cw:.0f} ms (CPU {cc:.0f} ms, max {cmax:.0f})",
            gw <= 90 and gw < cw)
    else:
        row("exec to first frame", "<= 90 ms, < circuslinux", f"{gn} of {starts} start-ups showed a frame",
            f"{cn} of {starts}", False)

    g, c = peak_mb("xvfb", "round"), peak_mb("xvfb", "circus")
    row("peak resident set", "<= 20 MB", f"{g:.1f} MB", f"{c:.1f} MB", g <= 20)

    paced = pacing("xvfb")
    if paced:
        m, p, d, k = paced
        row("pacing, mean interval (3600 frames of play)", "16.667 ms +- 0.1 %", f"{m:.4f} ms", "",
            abs(m - FRAME_MS) <= FRAME_MS * 0.001)
        row("pacing, p99 of |interval - 16.667 ms|", "<= 2 ms", f"{p:.2f} ms", "", p <= 2)
        row("pacing, drift from the schedule over the 3600 frames", "< 1 frame",
            f"{d:+.3f} ms ({k:.0f} frame times skipped in stalls)", "", abs(d) < FRAME_MS)
    else:
        row("pacing", "", "no run of 3600 frames of play found", "", False)

    # Hit sounds: from the play call, made in the pass that read the click a fraction of a
    # millisecond after it began, to the end of the mixer callback that carried the sound's
    # first samples. (The flip before the call is no mark of the pass's start: a frame is
    # presented first and the pacer waits after it, so that flip is a frame earlier.)
    latencies, buffers = [], []
    for r in range(1, runs + 1):
        rec = probe(out / f"xvfb-round{r}.probe")
        for played, mix in zip(rec["play"], rec["mix"]):
            latencies.append((mix[1] - played[0]) / 1e6)
        if "audio" in rec:
            buffers.append(rec["audio"][2])
    if latencies:
        l = med(latencies)
        row("click's pass to its sound's first samples mixed", "<= 25 ms",
            f"{l:.1f} ms ({len(latencies)} hits, max {max(latencies):.1f})", "", l <= 25)
    else:
        row("click's pass to its sound's first samples mixed", "<= 25 ms", "no hits", "", False)
    if buffers:
        row("audio buffer granted (512 asked)", "<= 1024 frames", f"{med(buffers):.0f}", "", med(buffers) <= 1024)
    return rows


def per_display():
    """Play on each kind of display, side by side: the game against the goals that hold on
    every display, and circuslinux in the same runs (on X)."""
    rows = []

    def row(name, goal, each):
        rows.append((name, goal, *(each(k) for k in kinds)))

    def met(text, ok):
        return f"{text}{'' if ok else ' NO'}"

    # A figure not taken (a display that did not run) shows as "-".
    def figure(value, form, goal=None):
        if value is None:
            return "-"
        return met(form.format(value), goal(value)) if goal else form.format(value)

    row("game CPU while playing", "<= 2 %", lambda k: figure(share(k, "game-play", 0), "{:.2f} %", lambda v: v <= 2))
    row("display's CPU (X server; compositor too)", "", lambda k: figure(share(k, "game-play", 1), "{:.2f} %"))
    row("game peak resident set", "<= 25 MB", lambda k: figure(peak_mb(k, "round"), "{:.1f} MB", lambda v: v <= 25))

    def ran(k):
        return f"{k}/game-play" in cpu

    def paced(k, which, form, ok):
        p = pacing(k)
        return met(form.format(p[which]), ok(p[which])) if p else "no play found NO" if ran(k) else "-"

    # pointer_probe's lines: "KIND pointer MOVES MISSED MEAN_MS P95_MS", one a run.
    pointer = {}
    if (out / "pointer").exists():
        for line in (out / "pointer").read_text().split("\n"):
            if line:
                f = line.split()
                pointer.setdefault(f[0], []).append([float(x) for x in f[3:6]])

    def to_screen(k):
        if k.startswith("sway"):
            return "n/a (no XTest)"
        if not ran(k):
            return "-"
        if k not in pointer:
            return "no probe found NO"
        missed, mean, p95 = (med(p[i] for p in pointer[k]) for i in range(3))
        return met(f"{mean:.1f} ms (p95 {p95:.1f}, {missed:.0f} missed)", mean <= 10 and missed == 0)

    row("pointer to screen, mean (XTest move to XDamage)", "<= 10 ms", to_screen)
    row("pacing, mean interval", "16.667 ms +- 0.1 %",
        lambda k: paced(k, 0, "{:.4f} ms", lambda m: abs(m - FRAME_MS) <= FRAME_MS * 0.001))
    row("pacing, p99 of |interval - 16.667 ms|", "", lambda k: paced(k, 1, "{:.2f} ms", lambda p: True))

    # Only the kinds on the 60 Hz Xorg are held to it; elsewhere the figure is shown where
    # the game waited for refreshes.
    def late(k):
        counted = late_frames(k)
        if counted:
            text = f"{counted[0]:.0f}" + (f" (+{counted[1]:.0f} at the resize)" if counted[1] else "")
            return met(text, counted[0] == 0 or k not in ON_60HZ_XORG)
        return "no waits for refreshes NO" if ran(k) and k in ON_60HZ_XORG else "-"

    row("frames of play shown a refresh late (Present)", "0", late)
    # circuslinux (SDL 1.2) needs X: on sway it sits out.
    def circus(form):
        return lambda k: form(k) if f"{k}/circus-play" in cpu else "-"

    row("circuslinux CPU while playing", "", circus(lambda k: figure(share(k, "circus-play", 0), "{:.2f} %")))
    row("its display's CPU", "", circus(lambda k: figure(share(k, "circus-play", 1), "{:.2f} %")))
    row("circuslinux peak resident set", "", circus(lambda k: figure(peak_mb(k, "circus"), "{:.1f} MB")))
    return rows


# The figures in wall time depend on what else the machine runs: say how busy it was.
cores = len([l for l in Path("/proc/cpuinfo").read_text().split("\n") if l.startswith("processor")])
print(f"load average during the window runs: {min(loads):.1f} to {max(loads):.1f} on {cores} cores")
table(("figure", "goal", "Quibbet", "circuslinux", "met"), goals_on_xvfb())
print()
print("Play on each kind of display (the goals hold on every one):")
table(("figure", "goal", *kinds), per_display())
# Why frames were late: each one's start after the refresh before it, and its work.
for k in kinds:
    counted = late_frames(k)
    if counted and counted[2]:
        print(f"{k}: late frames, begun (ms after the refresh before) / work (ms): " +
              ", ".join(f"{b:.1f}/{w:.1f}{' (resize)' if ours else ''}" for b, w, ours in counted[2][:20]) +
              (" ..." if len(counted[2]) > 20 else ""))
if (out / "weston-status").exists():
    # Weston's headless backend has no seat, and SDL cannot start there: 255 and one line
    # is the best the game can do.
    status = int((out / "weston-status").read_text())
    print(f"Weston without a seat: exit status {status} (goal 255, never a signal){'' if status == 255 else ' NO'}")
