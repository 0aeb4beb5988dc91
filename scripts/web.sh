#!/usr/bin/env bash
# The game in a web browser.
#   scripts/web.sh             installs what it needs, builds build/web/kestro.html (+ .js, .wasm, .data)
#   scripts/web.sh serve [P]   serves build/web and the leaderboard service on http://127.0.0.1:P/ (default 8080)
#   scripts/web.sh static [P]  serves build/web alone as a web host should: gzip, a year's cache for the
#                              content-hashed files
#   scripts/web.sh test        plays the build in headless Chromium (tests/web/browser-test.mjs);
#                              --shots DIR keeps screenshots, --throttle N slows the CPU N times
# KESTRO_JOBS sets the parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KESTRO_JOBS:-$(nproc)}

install_web_deps() {
  ./scripts/install-deps.sh
  # vorbis-tools: oggenc makes the page's Ogg Vorbis effects.
  local packages=(emscripten chromium dpkg-dev vorbis-tools) missing=()
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return
  local sudo=""
  [[ $(id -u) -ne 0 ]] && sudo="sudo"
  echo "web: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build() {
  install_web_deps
  # The assets come from the desktop build: the same generators, the same files.
  echo "== web: the desktop build's assets"
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target kestro_assets
  echo "== web: libraries (Debian source packages, built once)"
  KESTRO_JOBS=$jobs ./scripts/web-deps.sh
  echo "== web: the page"
  cmake --preset web "$@" >/dev/null
  cmake --build --preset web -j "$jobs"
  echo "web: build/web/kestro.html is ready; scripts/web.sh serve opens it on 127.0.0.1"
}

# The page and the leaderboard service from one origin: kestro-board serves build/web's files beside
# its API, with its board in build/web-board.sqlite. The page's runs are of the browser build, which
# only the browser build's simulation reproduces: the board checks them with kestro-runcheck.js
# under Node.
serve() {
  local port=${1:-8080}
  [[ -f build/web/kestro.html ]] || build
  if [[ ! -x build/default/board/kestro-board ]]; then
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$jobs" --target kestro-board kestro_assets
  fi
  echo "web: http://127.0.0.1:$port/kestro.html with the board's API at the same address (Ctrl-C stops)"
  exec build/default/board/kestro-board --port "$port" --static build/web --db build/web-board.sqlite \
    --web-verifier build/web/kestro-runcheck.js
}

serve_static() {
  local port=${1:-8080}
  [[ -f build/web/kestro.html ]] || build
  echo "web: http://127.0.0.1:$port/kestro.html (Ctrl-C stops)"
  exec python3 scripts/web-serve.py build/web "$port"
}

browser_test() {
  [[ -f build/web/kestro.html ]] || build
  (cd tests/web && { [[ -d node_modules/puppeteer-core ]] || npm ci --no-audit --no-fund --loglevel=error; })
  node tests/web/browser-test.mjs build/web "$@"
}

case "${1:-build}" in
  build) shift || true; build "$@" ;;
  serve) shift; serve "$@" ;;
  static) shift; serve_static "$@" ;;
  test) shift; browser_test "$@" ;;
  *) echo "usage: scripts/web.sh [build [CMAKE-ARGS...] | serve [PORT] | static [PORT] | test [--shots DIR] [--throttle N]]" >&2; exit 2 ;;
esac
