#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says;
# lists the files. Run `clang-format -i` on them to mend.
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"
formatter="$(command -v clang-format || true)"
if [[ -z "$formatter" ]]; then
  echo "clang-format is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
bad=()
for f in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [[ ${#bad[@]} -gt 0 ]]; then
  printf 'not formatted: %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format ok: ${#files[@]} files"
