#!/usr/bin/python3
"""Drives every world with several trucks and lean scripts headless and sorts how each race ended:
finished, wrecked, or still running when the time was up, and then whether the truck was at rest
(a player left waiting with the clock running) and in what pose. Also counts the crashes and their
health cost from the traces.

    scripts/race-sweep.py [--kestro build/default/app/kestro] [--assets build/default/assets]
                          [--trucks 1,3,4,8] [--worlds 0_0,1_4] [--scripts back,autopilot]
                          [--seconds 300] [--jobs 6] [--json FILE]

30 worlds x 4 trucks x 3 scripts is 360 runs, a few minutes with 6 jobs. Each run gets its own
data folder under a scratch folder, removed at the end. Progress goes to stderr, the tables to
stdout; --json writes one line per run for comparing two builds.
"""
import argparse
import concurrent.futures
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

# Gas held all along (as a player who never lets go), leaning: nose down then back, nose down for
# long, and back for ever. Each ends with the gas held, so a truck at rest at the end is stuck.
SCRIPTS = {
    "down-then-back": "2 press gas\n2 press right\n15 release right\n15 release gas\n20 press gas\n25 press left\n",
    "down-long": "2 press gas\n2 press right\n35 release right\n40 press left\n",
    "back": "2 press gas\n2 press left\n",
    # The simulator's own driver, for the top speed's zoom and pitch (not one of the default three).
    "autopilot": None,
}
DEFAULT_SCRIPTS = "down-then-back,down-long,back"

WORLDS = ["%d_%d" % (location, level) for location in range(3) for level in range(10)]
FPS = 60
# The truck's rest as the game sees it: barely moving (units per second) and barely turning.
REST_SPEED = 40.0
REST_TURN = 1.0


def pose(frames):
    """The pose of the truck over the given frames: on its wheels, on the roof, on its tail or nose, or
    on its belly (level, both wheels off the ground)."""
    front = any(f["frontContact"] for f in frames)
    rear = any(f["rearContact"] for f in frames)
    angle = (frames[-1]["angle"] + 180.0) % 360.0 - 180.0
    if front and rear:
        return "on wheels"
    if abs(angle) > 120:
        return "roof"
    if abs(angle) > 60:
        return "tail/nose"
    return "belly" if not front and not rear else "one wheel"


def at_rest(a, b):
    dt = b["t"] - a["t"]
    if dt <= 0:
        return True
    speed = math.hypot(b["x"] - a["x"], b["y"] - a["y"]) / dt
    turn = abs(math.radians(b["angle"] - a["angle"])) / dt
    return speed < REST_SPEED and turn < REST_TURN


def analyse(frames, summary):
    last = frames[-1]
    tail = frames[-2 * FPS:]
    clock_running = len(tail) > 1 and tail[-1]["raceTime"] > tail[0]["raceTime"] + 0.5
    resting = all(at_rest(a, b) for a, b in zip(tail, tail[1:]))
    # The longest stretch at rest with the clock running, and when the last one began.
    longest, start = 0.0, None
    for a, b in zip(frames, frames[1:]):
        running = b["raceTime"] > a["raceTime"] and not b["crashed"] and not b["raceComplete"]
        if running and at_rest(a, b):
            if start is None:
                start = a["t"]
            longest = max(longest, b["t"] - start)
        else:
            start = None
    health = "h" if "h" in last else "health"
    # Crashes the truck survived: a fatal one cannot be told from a wreck by the health alone.
    drops = []
    for a, b in zip(frames, frames[1:]):
        if a[health] - 1e-6 > b[health] > 0.01 and not a["crashed"]:
            drops.append(a[health] - b[health])
    # The truck's highest speed in units a frame while racing, which the camera's speed zoom follows.
    top_speed = 0.0
    for a, b in zip(frames, frames[1:]):
        if b["raceTime"] > 0 and not b["raceComplete"] and not b["crashed"]:
            top_speed = max(top_speed, math.hypot(b["x"] - a["x"], b["y"] - a["y"]))
    if summary.get("raceComplete"):
        outcome = "finished"
    elif summary.get("crashed"):
        outcome = "wrecked"
    elif not clock_running:
        outcome = "clock stopped"  # the bank found on a cash-bonus level
    elif resting:
        outcome = "running, at rest"
    else:
        outcome = "running, moving"
    racing = [f for f in frames if f["raceTime"] > 0 and not f["raceComplete"]]
    return {
        "outcome": outcome,
        "pose": pose(tail) if outcome == "running, at rest" else "",
        "restSince": round(start, 2) if outcome == "running, at rest" and start is not None else None,
        "longestRest": round(longest, 2),
        "end": [round(last["x"]), round(last["y"]), round((last["angle"] + 180.0) % 360.0 - 180.0, 1)],
        "drops": [round(d, 6) for d in drops],
        "fatalDrops": sum(1 for a, b in zip(frames, frames[1:]) if b[health] <= 0.01 < a[health]),
        "topFrameSpeed": round(top_speed, 2),
        "topZoom": max((f.get("zoom", 0.0) for f in racing), default=0.0),
        "topPitch": max((f.get("pitch", 0.0) for f in racing), default=0.0),
        "raceTime": summary.get("raceTime"),
    }


def run(kestro, assets, world, truck, name, seconds, scratch):
    folder = os.path.join(scratch, "%s-%d-%s" % (world, truck, name))
    os.makedirs(folder)
    driver = ["--autopilot"]
    if SCRIPTS[name] is not None:
        driver = ["--input", os.path.join(folder, "input.txt")]
        with open(driver[1], "w") as handle:
            handle.write(SCRIPTS[name])
    trace = os.path.join(folder, "trace.jsonl")
    done = subprocess.run([kestro, "--headless", "--world", world, "--truck", str(truck), *driver, "--seconds",
                           str(seconds), "--assets", assets, "--data", os.path.join(folder, "data"), "--trace", trace],
                          capture_output=True, text=True)
    record = {"world": world, "truck": truck, "script": name}
    lines = [line for line in done.stdout.splitlines() if line.startswith("{\"world\"")]
    if done.returncode != 0 or not lines:
        record.update(outcome="failed", error=done.stderr.strip().splitlines()[-1:] or ["exit %d" % done.returncode])
        return record
    with open(trace) as handle:
        frames = [json.loads(line) for line in handle]
    record.update(analyse(frames, json.loads(lines[-1])))
    shutil.rmtree(folder, ignore_errors=True)
    return record


def report(records):
    total = len(records)
    print("## Outcomes (%d runs)" % total)
    outcomes = {}
    for r in records:
        outcomes[r["outcome"]] = outcomes.get(r["outcome"], 0) + 1
    for outcome, count in sorted(outcomes.items(), key=lambda item: -item[1]):
        print("  %-18s %4d" % (outcome, count))
    stuck = [r for r in records if r["outcome"] == "running, at rest"]
    print("\n## Left running with the truck at rest: %d" % len(stuck))
    poses = {}
    for r in stuck:
        poses[r["pose"]] = poses.get(r["pose"], 0) + 1
    for p, count in sorted(poses.items(), key=lambda item: -item[1]):
        print("  %-12s %4d" % (p, count))
    for r in sorted(stuck, key=lambda r: (r["world"], r["truck"], r["script"])):
        print("  %s truck %d %-15s %-10s at rest since %s s at %s" % (r["world"], r["truck"], r["script"], r["pose"],
                                                                       r["restSince"], r["end"]))
    waits = [r["longestRest"] for r in records if "longestRest" in r]
    if waits:
        print("\n## Longest stretch at rest with the clock running: median %.1f s, max %.1f s; over 5 s in %d runs" %
              (statistics.median(waits), max(waits), sum(1 for w in waits if w > 5)))
    drops = [d for r in records for d in r.get("drops", [])]
    print("\n## Crashes survived: %d, median health drop %.4f (mean %.4f); %d health drops to 0 (crash or wreck)" %
          (len(drops), statistics.median(drops) if drops else 0, statistics.mean(drops) if drops else 0,
           sum(r.get("fatalDrops", 0) for r in records)))
    by_truck = {}
    for r in records:
        if "topZoom" in r:
            by_truck.setdefault(r["truck"], []).append(r)
    print("\n## Top speed (units a frame), speed zoom and engine pitch per truck (median over runs of each run's "
          "highest, and the highest of all)")
    for truck, rs in sorted(by_truck.items()):
        print("  truck %d: speed %.1f (max %.1f), zoom %.3f (max %.3f), pitch %.3f (max %.3f)" %
              (truck, statistics.median(r["topFrameSpeed"] for r in rs), max(r["topFrameSpeed"] for r in rs),
               statistics.median(r["topZoom"] for r in rs), max(r["topZoom"] for r in rs),
               statistics.median(r["topPitch"] for r in rs), max(r["topPitch"] for r in rs)))
    failed = [r for r in records if r["outcome"] == "failed"]
    for r in failed:
        print("FAILED %s truck %d %s: %s" % (r["world"], r["truck"], r["script"], r["error"]))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kestro", default="build/default/app/kestro")
    parser.add_argument("--assets", default="build/default/assets")
    parser.add_argument("--trucks", default="1,3,4,8")
    parser.add_argument("--worlds", default=",".join(WORLDS))
    parser.add_argument("--scripts", default=DEFAULT_SCRIPTS, help="of: %s" % ", ".join(SCRIPTS))
    parser.add_argument("--seconds", type=float, default=300)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--json", help="write one line per run here")
    args = parser.parse_args()
    for name in args.scripts.split(","):
        if name not in SCRIPTS:
            sys.exit("unknown script '%s'; known: %s" % (name, ", ".join(SCRIPTS)))
    if not os.access(args.kestro, os.X_OK):
        sys.exit("no kestro at %s: build it first, or pass --kestro" % args.kestro)
    runs = [(w, int(t), s) for w in args.worlds.split(",") for t in args.trucks.split(",") for s in args.scripts.split(",")]
    scratch = tempfile.mkdtemp(prefix="kestro-sweep-")
    records = []
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(run, os.path.abspath(args.kestro), os.path.abspath(args.assets), w, t, s, args.seconds,
                                   scratch) for w, t, s in runs]
            for i, future in enumerate(concurrent.futures.as_completed(futures), 1):
                r = future.result()
                records.append(r)
                print("[%d/%d] %s truck %d %s: %s %s" % (i, len(runs), r["world"], r["truck"], r["script"], r["outcome"],
                                                         r.get("pose", "")), file=sys.stderr, flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    records.sort(key=lambda r: (r["world"], r["truck"], r["script"]))
    if args.json:
        with open(args.json, "w") as handle:
            for r in records:
                handle.write(json.dumps(r) + "\n")
    return report(records)


if __name__ == "__main__":
    sys.exit(main())
