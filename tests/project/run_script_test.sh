#!/usr/bin/env bash
# scripts/run.sh against stand-ins for cmake, the dependency installer and kestro: which targets it
# builds, with how many jobs, and from which folder kestro sees its arguments. Then, in the real
# build tree, what those targets pull in.
# Usage: run_script_test.sh REPOSITORY BUILD_DIR
set -euo pipefail
repo=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

clone=$work/clone
mkdir -p "$clone/scripts" "$clone/build/default/app" "$work/bin" "$work/caller"
cp "$repo/scripts/run.sh" "$clone/scripts/run.sh"
printf '#!/bin/sh\nexit 0\n' >"$clone/scripts/install-deps.sh"
printf '#!/bin/sh\necho "$PWD: $*" >>"%s/cmake.log"\n' "$work" >"$work/bin/cmake"
printf '#!/bin/sh\necho "$PWD" >"%s/kestro.log"\necho "$*" >>"%s/kestro.log"\n' "$work" "$work" \
  >"$clone/build/default/app/kestro"
chmod +x "$clone/scripts/"*.sh "$work/bin/cmake" "$clone/build/default/app/kestro"

cd "$work/caller"
PATH="$work/bin:$PATH" KESTRO_JOBS=3 "$clone/scripts/run.sh" --screenshot shot.png --frames 2
build_line=$(grep -- '--build' "$work/cmake.log") || fail "run.sh did not build: $(cat "$work/cmake.log")"
[[ $build_line == "$clone: --build --preset default -j 3 --target kestro kestro_assets kestro-pack kestro-track" ]] ||
  fail "build command: $build_line"
[[ $(sed -n 1p "$work/kestro.log") == "$work/caller" ]] || fail "kestro ran in $(sed -n 1p "$work/kestro.log")"
[[ $(sed -n 2p "$work/kestro.log") == "--screenshot shot.png --frames 2" ]] || fail "kestro got $(sed -n 2p "$work/kestro.log")"

rm "$work/cmake.log"
PATH="$work/bin:$PATH" KESTRO_JOBS= "$clone/scripts/run.sh"
grep -q -- "-j $(nproc) --target" "$work/cmake.log" || fail "without KESTRO_JOBS: $(cat "$work/cmake.log")"

# What the targets build in the real tree: the game, the assets, the computer's runs and the two
# content tools, and no test, benchmark or Java archive.
if [[ ! -f $build/build.ninja ]]; then
  echo "not a Ninja build tree; the targets' contents are not checked"
  exit 0
fi
commands=$(ninja -C "$build" -t commands kestro kestro_assets kestro-pack kestro-track)
grep -q -- '--record-ghost' <<<"$commands" || fail "the computer's runs are not built"
grep -q 'kestro-pack' <<<"$commands" || fail "the configuration is not packed"
grep -q -- '-o tools/kestro-track/kestro-track' <<<"$commands" || fail "the track tool is not built"
if grep -E '(_tests|_bench|\.jar|javac)( |$)' <<<"$commands" | head -3 | grep -q .; then
  fail "run.sh builds more than the game: $(grep -E '(_tests|_bench|\.jar|javac)( |$)' <<<"$commands" | head -3)"
fi
echo "run.sh builds the game, its assets, the computer's runs and the content tools"
