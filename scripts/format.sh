#!/usr/bin/env bash
# Formats the C and C++ sources with the repository's .clang-format.
# Usage: scripts/format.sh [--check]   --check changes nothing, names the files that differ and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# One version for everyone: formatters of different versions disagree on details.
formatter=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$formatter" ]]; then
  echo "format.sh: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.h' '*.hpp' '*.c' '*.cpp' '*.mm')
else
  mapfile -t files < <(find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' \
                         -o -name '*.cpp' -o -name '*.mm' \) -print | sed 's|^\./||' | sort)
fi

if [[ $check -eq 0 ]]; then
  echo "format.sh: formatting ${#files[@]} files with $($formatter --version)"
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$formatter" -i --style=file
  exit 0
fi

differ=()
for f in "${files[@]}"; do
  "$formatter" --style=file "$f" | cmp -s - "$f" || differ+=("$f")
done
if [[ ${#differ[@]} -gt 0 ]]; then
  echo "format.sh: ${#differ[@]} of ${#files[@]} files are not formatted (run scripts/format.sh):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format.sh: ${#files[@]} files formatted"
