#!/usr/bin/env bash
# Fails when a C++ file of the repository does not match .clang-format, naming
# each such file; `make format` mends them all.
#
#   scripts/check_format.sh [ROOT]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
format=$(command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format is missing: scripts/deps.sh installs it" >&2
  exit 1
fi
# The files git tracks, or, outside a checkout, every source file of the tree.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.h' '*.cpp')
else
  mapfile -t files < <(find app backends bench engine fuzz game tests -name '*.h' -o -name '*.cpp' | sort)
fi
# One run over every file; each mismatch is reported as "FILE:LINE:COL: error: ...".
mapfile -t bad < <("$format" --dry-run --Werror "${files[@]}" 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: error' |
  cut -d: -f1 | sort -u || true)
if [ ${#bad[@]} -gt 0 ]; then
  echo "${#bad[@]} of ${#files[@]} files do not match .clang-format (make format mends them):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "all ${#files[@]} C++ files match .clang-format"
