#!/usr/bin/env bash
# Every tracked C++ source and header is formatted as the repository's .clang-format says.
# Usage: check_format.sh [source root]
set -u
root=${1:-.}
cd "$root" || exit 1
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (scripts/install-deps.sh installs it)"
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  # A source tree without its git history: every source outside the build folders.
  mapfile -t files < <(find . -name '*.cpp' -o -name '*.h' | grep -vE '^\./build[^/]*/' | sort)
fi
if [ ${#files[@]} -eq 0 ]; then
  echo "no C++ files found under $root"
  exit 1
fi
if ! clang-format --style=file --dry-run -Werror "${files[@]}"; then
  echo "Format these files with: clang-format -i FILE"
  exit 1
fi
echo "${#files[@]} files are formatted with the repository's .clang-format"
