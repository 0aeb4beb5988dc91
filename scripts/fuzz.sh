#!/usr/bin/env bash
# Builds the libFuzzer targets (the "fuzz" preset: clang, ASan + UBSan) and runs each for a while.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS   per target (default 60); the CI run uses a few seconds each
#   TARGET    names without the fuzz_ prefix (default: every target)
# KESTRO_JOBS sets the build jobs. Each target starts from its seed corpus in fuzz/corpus/NAME and
# grows a working corpus in build/fuzz/corpus/NAME; a crash is saved as build/fuzz/crashes/NAME/...
# and the run stops with its output. A crash becomes a regression input in fuzz/regressions/NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
usage() {
  echo "fuzz.sh: $1" >&2
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (SECONDS a whole number from 1 to 86400)" >&2
  exit 2
}
# libFuzzer reads a time that is not a number as no limit at all: every argument is checked first.
seconds=${1:-60}
shift || true
[[ $seconds =~ ^[0-9]+$ ]] && ((10#$seconds >= 1 && 10#$seconds <= 86400)) ||
  usage "SECONDS must be a whole number of seconds from 1 to 86400, not '$seconds'"
seconds=$((10#$seconds))
for name in "$@"; do
  [[ $name =~ ^[a-z0-9_]+$ ]] || usage "'$name' is not a target name (lower-case letters, digits and _)"
done
jobs=${KESTRO_JOBS:-$(nproc)}
[[ $jobs =~ ^[0-9]+$ ]] && ((10#$jobs >= 1)) || usage "KESTRO_JOBS must be a number of jobs from 1, not '$jobs'"
# The player-file target saves on every input; a memory-backed scratch folder keeps that quick.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for program in build/fuzz/fuzz/fuzz_*; do targets+=("$(basename "$program" | sed 's/^fuzz_//')"); done
fi

status=0
for name in "${targets[@]}"; do
  name=${name#fuzz_}
  program=build/fuzz/fuzz/fuzz_$name
  if [[ ! -x $program ]]; then
    echo "fuzz: no target '$name' (the targets: $(cd build/fuzz/fuzz && ls fuzz_* | sed 's/^fuzz_//' | tr '\n' ' '))"
    status=1
    continue
  fi
  work=build/fuzz/corpus/$name
  crashes=build/fuzz/crashes/$name
  mkdir -p "$work" "$crashes"
  seeds=(fuzz/corpus/"$name")
  [[ -d fuzz/regressions/$name ]] && seeds+=(fuzz/regressions/"$name")
  # A level script builds and steps a whole world per input: past a few groups' worth of text
  # an input only repeats what shorter ones reach, at a fraction of the speed.
  max_len=65536
  [[ $name == world ]] && max_len=4096
  echo "== fuzz_$name: ${seconds}s"
  log=build/fuzz/fuzz_$name.log
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
     "$program" "$work" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="$max_len" -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
    # The last status line: executions, coverage, features, corpus.
    grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$log" | tail -1 || true
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$log" || true
  else
    status=1
    echo "fuzz_$name found a problem; its input is in $crashes/"
    tail -60 "$log"
  fi
done
exit $status
