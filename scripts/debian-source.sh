#!/usr/bin/env bash
# Fetches Debian's source package NAME and unpacks it with Debian's patches applied, under
# FOLDER/src; prints the unpacked folder. Done once: an unpacked version is reused, and only the
# first run reads Debian's source index (into FOLDER/apt, leaving the machine's apt setup alone).
# Usage: scripts/debian-source.sh NAME FOLDER
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 NAME FOLDER" >&2; exit 2; }
name=$1
mkdir -p "$2"
deps=$(cd "$2" && pwd)
mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial" "$deps/src"

list='deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main'
[[ -f $deps/apt/sources.list && $(cat "$deps/apt/sources.list") == "$list" ]] || echo "$list" >"$deps/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$deps/apt/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
          -o "Dir::State::Lists=$deps/apt/lists" -o "Dir::Cache=$deps/apt/cache" -o "Debug::NoLocking=1"
          -qq)
# As root, apt would hand the download to its _apt user, who cannot write here.
[[ $(id -u) -eq 0 ]] && apt_opts+=(-o "APT::Sandbox::User=root")

if ! ls "$deps/apt/lists/"*Sources* >/dev/null 2>&1; then
  echo "debian-source: reading Debian's source index" >&2
  apt-get "${apt_opts[@]}" update >&2
fi
version=$(apt-cache "${apt_opts[@]}" showsrc "$name" | awk '/^Version:/ {print $2; exit}')
[[ -n $version ]] || { echo "debian-source: Debian has no source package $name" >&2; exit 1; }
plain=${version#*:}  # file names carry no epoch
dir=$deps/src/$name-$plain
if [[ ! -d $dir ]]; then
  echo "debian-source: fetching $name $version" >&2
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source --download-only "$name=$version" >&2) || true
  dsc=$deps/src/${name}_$plain.dsc
  if ! (cd "$deps/src" && dpkg-source --no-check -x "$dsc" "$dir" >&2); then
    # The mirror lacks some upstream signature files (.asc) a .dsc lists; unpack by hand then,
    # in the order dpkg-source uses: upstream tarball, debian/ folder, the quilt series.
    echo "debian-source: unpacking $name by hand" >&2
    rm -rf "$dir" && mkdir -p "$dir"
    tar xf "$(ls "$deps/src/${name}_${plain%-*}".orig.tar.* | grep -v '\.asc$' | head -1)" -C "$dir" --strip-components=1
    tar xf "$deps/src/${name}_$plain.debian.tar.xz" -C "$dir"
    if [[ -f $dir/debian/patches/series ]]; then
      grep -v '^\s*#' "$dir/debian/patches/series" | while read -r patch _; do
        [[ -n $patch ]] && patch -d "$dir" -p1 -s <"$dir/debian/patches/$patch"
      done
    fi
  fi
fi
echo "$dir"
