#!/bin/bash
# The source tree keeps its layers, and the check notices a broken one.
set -euo pipefail
root="$1"
check="$root/tools/check_layers.sh"
bash "$check" "$root/src"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cp -r "$root/src" "$tmp/src"
# A store reaching up into a window, and a window into the shell.
echo '#include "stock/ui/SalesWindow.h"' >> "$tmp/src/jobs/JobStore.h"
echo '#include "app/MainWindow.h"' >> "$tmp/src/widgets/BalloonLabel.h"
if out="$(bash "$check" "$tmp/src" 2>&1)"; then
  echo "upward includes were not reported" >&2
  exit 1
fi
grep -q 'jobs/JobStore.h includes stock/ui/SalesWindow.h: jobs may not use stock/ui' <<<"$out"
grep -q 'widgets/BalloonLabel.h includes app/MainWindow.h: widgets may not use app' <<<"$out"
echo "layers test passed"
