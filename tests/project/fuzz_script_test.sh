#!/usr/bin/env bash
# scripts/fuzz.sh against a stand-in for cmake: arguments it cannot use are refused with a line
# before anything is built; good ones reach the build.
# Usage: fuzz_script_test.sh REPOSITORY
set -euo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

clone=$work/clone
mkdir -p "$clone/scripts" "$work/bin"
cp "$repo/scripts/fuzz.sh" "$clone/scripts/fuzz.sh"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$work" >"$work/bin/cmake"
chmod +x "$clone/scripts/fuzz.sh" "$work/bin/cmake"

refused() {
  local expected=$1
  shift
  local output status=0
  output=$(PATH="$work/bin:$PATH" "$clone/scripts/fuzz.sh" "$@" 2>&1) || status=$?
  [[ $status -eq 2 ]] || fail "fuzz.sh $* exited $status: $output"
  [[ $output == *"$expected"* ]] || fail "fuzz.sh $*: $output"
  [[ ! -e $work/cmake.log ]] || fail "fuzz.sh $* built before refusing"
}
refused "not 'world'" world
refused "not '0'" 0
refused "not '-5'" -5
refused "not '1e3'" 1e3
refused "not '86401'" 86401
refused "not '10s'" 10s
refused "'../x' is not a target name" 10 ../x
refused "'-max_len=1' is not a target name" 10 level_script -max_len=1
KESTRO_JOBS=many refused "KESTRO_JOBS must be a number" 10

# Good arguments reach the build; with no targets built, the run names the missing one.
status=0
output=$(PATH="$work/bin:$PATH" KESTRO_JOBS=2 "$clone/scripts/fuzz.sh" 5 fuzz_nothing 2>&1) || status=$?
grep -q -- "--build --preset fuzz -j 2" "$work/cmake.log" || fail "not built: $(cat "$work/cmake.log")"
[[ $status -eq 1 && $output == *"no target 'nothing'"* ]] || fail "a missing target: $status $output"
echo "fuzz.sh checks its arguments"
