#!/usr/bin/env bash
# Verifies the computer's shipped run of every regular track and prints, per track, the race time,
# the frames and the CPU the re-simulation took, and that CPU per minute of frames at 60 a second.
#   bench/verify-shipped-runs.sh [BUILD_DIR]      (default build/default)
set -euo pipefail
build=${1:-build/default}
status=0
printf "%-5s %-6s %9s %7s %8s %10s\n" track valid raceTime frames cpu cpu/minute
for run in "$build"/assets/comp-*-10.run; do
  line=$("$build/app/kestro" --verify "$run" 2>/dev/null | tail -1) || status=1
  python3 - "$line" <<'PY'
import json, sys
d = json.loads(sys.argv[1])
print("%-5s %-6s %9s %7d %8.3f %10.3f" % (d["world"], d["valid"], d["raceTime"], d["frames"], d["cpuSeconds"],
                                         d["cpuSeconds"] / max(d["frames"], 1) * 3600))
PY
done
exit $status
