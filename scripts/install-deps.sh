#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: when everything is present it only checks and says nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config python3 clang-format dpkg-dev debian-archive-keyring
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libtinyxml2-dev libchipmunk-dev
  libpng-dev libjpeg62-turbo-dev libfreetype-dev fonts-dejavu-core fontconfig
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb xauth
  libopenal-dev libsndfile1-dev lame sox
  libcairo2-dev python3-cairo nlohmann-json3-dev
  libcpp-httplib-dev libsqlite3-dev libpq-dev libssl-dev postgresql
  default-jdk-headless
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
