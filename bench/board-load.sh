#!/usr/bin/env bash
# Load and faults on kestro-board over loopback, on SQLite and then on a throwaway PostgreSQL:
#   1. 50 clients post 2,000 real runs (a tenth tampered after recording) and read the lists: every
#      valid run must be stored and ranked, every tampered one refused with 422;
#   2. the same load again, with the service killed (-9) part-way and started again: every run it
#      acknowledged must be there afterwards, byte for byte and ranked.
# Prints one JSON summary per phase. Not part of the test suite (it takes minutes).
# Usage: bench/board-load.sh BUILD_DIR [sqlite|postgres|both] [WORKERS]
set -euo pipefail
build=$(realpath "${1:-build/default}")
stores=${2:-both}
workers=${3:-$(( $(nproc) / 2 ))}
root=$(cd "$(dirname "$0")/.." && pwd)
board=$build/board/kestro-board
load=$build/bench/kestro_board_load
kestro=$build/app/kestro
for program in "$board" "$load" "$kestro"; do
  [[ -x $program ]] || { echo "board-load: $program is not built" >&2; exit 1; }
done
work=$(mktemp -d /tmp/kestro-board-load-XXXXXX)
chmod 755 "$work"  # the PostgreSQL server runs as its own user
server=
cleanup() {
  [[ -n $server ]] && kill -9 "$server" 2>/dev/null || true
  [[ -d $work/pg/data ]] && "$root/tests/board/postgres-fixture.sh" stop "$work/pg" || true
  rm -rf "$work"
}
trap cleanup EXIT

# Real runs to post: the autopilot's race on each track of the first location, seeds apart.
mkdir -p "$work/runs"
echo "board-load: recording runs"
for world in 0_0 0_1 0_2 0_3 0_4 0_5 0_6; do
  for seed in 1 2; do
    "$kestro" --headless --world "$world" --truck 1 --autopilot --seconds 150 --seed "$seed" \
      --record-run "$work/runs/$world-$seed.run" >/dev/null 2>&1 || echo "board-load: $world did not finish; left out"
  done
done
ls "$work/runs" | wc -l | xargs echo "board-load: runs recorded:"
single=$( { /usr/bin/time -f "%U %S" "$kestro" --verify "$work/runs/0_3-1.run" >/dev/null; } 2>&1 | tail -n 1)
echo "board-load: one verification of 0_3 (user, system CPU seconds): $single"

port=18090
start_board() {
  "$board" --db "$1" --port "$port" --workers "$workers" --per-key 0 --per-address 0 --threads 64 \
    --queue 256 >>"$work/board.log" 2>&1 &
  server=$!
  for _ in $(seq 1 200); do
    curl -fs "http://127.0.0.1:$port/health" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  echo "board-load: the board did not start" >&2
  tail "$work/board.log" >&2
  exit 1
}

run_store() {
  local name=$1 db=$2
  echo "== $name: 50 clients, 2000 posts, 2000 reads, $workers verification workers"
  start_board "$db"
  "$load" --port "$port" --runs "$work/runs" --clients 50 --posts 2000 --reads 2000 --seed 1 ||
    echo "board-load: some answers were wrong or missing (above)"
  echo "board-load: the verification processes used $(ps -o cputime= --ppid "$server" | awk -F: '{s+=$1*3600+$2*60+$3} END {print s}') CPU seconds"
  echo "== $name: kill -9 during load, restart, check"
  "$load" --port "$port" --runs "$work/runs" --clients 50 --posts 2000 --reads 0 --seed 2 \
    --acked "$work/$name-acked" >"$work/$name-killed.json" 2>/dev/null &
  local client=$!
  sleep 8
  kill -9 "$server"
  # Its verification processes see their socket close and leave by themselves.
  wait "$server" 2>/dev/null || true
  wait "$client" 2>/dev/null || true
  echo "board-load: acknowledged before the kill: $(wc -l <"$work/$name-acked")"
  start_board "$db"
  "$load" --port "$port" --check "$work/$name-acked" || echo "board-load: acknowledged runs are missing"
  kill "$server"
  wait "$server" 2>/dev/null || true
  server=
}

if [[ $stores == sqlite || $stores == both ]]; then
  run_store sqlite "$work/board.sqlite"
fi
if [[ $stores == postgres || $stores == both ]]; then
  "$root/tests/board/postgres-fixture.sh" start "$work/pg" >/dev/null
  run_store postgres "host=$work/pg user=kestro dbname=postgres"
fi
