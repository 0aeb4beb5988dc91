#!/usr/bin/env bash
# How often the same drives crash: the novice (gas held, a rotate pad pressed past 45 degrees of
# lean) on every race of the three locations with every truck, and 360 scripted drives (gas held,
# rotate pads pressed at random moments for random lengths, from fixed seeds) on 0_1 and 1_1.
# Usage: bench/key-lean.sh KESTRO [JOBS]   prints one line per group: runs, crashed, finished.
set -euo pipefail
kestro=$(realpath "$1")
jobs=${2:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

drive() {  # world truck [script]: prints the run's crashed and finished, 0 or 1 each
  local data pilot=(--novice)
  data=$(mktemp -d -p "$work")
  [[ -n ${3:-} ]] && pilot=(--input "$3")
  "$kestro" --headless --world "$1" --truck "$2" --seconds 90 --data "$data" "${pilot[@]}" 2>/dev/null | tail -1 |
    python3 -c 'import json,sys; r=json.loads(sys.stdin.read()); print(int(r["crashed"]), int(r["raceComplete"]))'
  rm -rf "$data"
}
export -f drive
export kestro work

for s in $(seq 1 45); do
  python3 - "$s" >"$work/script-$s.txt" <<'PY'
import random, sys
r = random.Random(int(sys.argv[1]))
print("1.9 press gas")
t = 2.5
while t < 80:
    pad = r.choice(["left", "right"])
    print(f"{t:.2f} press {pad}")
    t += r.uniform(0.1, 1.2)
    print(f"{t:.2f} release {pad}")
    t += r.uniform(0.5, 4.0)
PY
done

summary() {  # name: reads "crashed finished" lines
  awk -v name="$1" '{runs++; crashed+=$1; finished+=$2} END {printf "%s: %d runs, %d crashed, %d finished\n", name, runs, crashed, finished}'
}

for l in 0 1 2; do for n in 0 1 2 3 4 5 6; do for t in 1 2 3 4 5 6 7 8; do echo "${l}_$n $t"; done; done; done |
  xargs -P "$jobs" -n 2 bash -c 'drive "$0" "$1"' | summary novice
for w in 0_1 1_1; do for s in $(seq 1 45); do for t in 1 3 5 8; do echo "$w $t $work/script-$s.txt"; done; done; done |
  xargs -P "$jobs" -n 3 bash -c 'drive "$0" "$1" "$2"' | summary scripted
