#!/bin/bash
# Fails when a source folder includes a header of a folder it may not use:
# the layers of docs/ARCHITECTURE.md, from the bottom (core/db) to the top
# (app). A folder may always include its own headers.
# Usage: tools/check_layers.sh [SRC_DIR]
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"

declare -A uses=(
  [core/db]=""
  [core/export]="core/db"
  [core]="core/db core/export"
  [people]="core core/db core/export"
  [stock]="people core core/db core/export"
  [jobs]="stock people core core/db core/export"
  [reports]="jobs stock people core core/db core/export"
  [widgets]="core core/db core/export"
  [core/ui]="widgets core core/db core/export"
  [people/ui]="widgets people core core/db core/export"
  [stock/ui]="widgets stock people core core/db core/export"
  [jobs/ui]="widgets jobs stock people core core/db core/export"
  [reports/ui]="widgets reports jobs stock people core core/db core/export"
  [app]="core/ui people/ui stock/ui jobs/ui reports/ui widgets reports jobs stock people core core/db core/export"
)

bad=0
checked=0
# One grep over the tree: "file:include" lines, split without subprocesses.
while IFS= read -r line; do
  file="${line%%:*}"
  inc="${line#*:}"
  inc="${inc#*\"}"
  inc="${inc%%\"*}"
  rel="${file#"$src"/}"
  folder="${rel%/*}"
  if [[ -z "${uses[$folder]+set}" ]]; then
    echo "$file: folder $folder has no place in the layers" >&2
    bad=1
    continue
  fi
  [[ "$inc" == */* ]] || continue
  target="${inc%/*}"
  [[ -n "${uses[$target]+set}" ]] || continue   # not one of ours
  checked=$((checked + 1))
  [[ "$target" == "$folder" ]] && continue
  if [[ " ${uses[$folder]} " != *" $target "* ]]; then
    echo "$rel includes $inc: $folder may not use $target" >&2
    bad=1
  fi
done < <(grep -rH --include='*.cpp' --include='*.h' --include='*.inc' \
              -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" | sort)

if [[ $checked -eq 0 ]]; then
  echo "no includes found under $src" >&2
  exit 1
fi
[[ $bad -eq 0 ]] && echo "layers ok: $checked includes checked"
exit $bad
