#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, with a
# throwaway PostgreSQL cluster for the tests of the server backend; then
# builds the tree again with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-sanitize/) and runs every suite under them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRS_WARNINGS_AS_ERRORS=ON
cmake --build build

# The PostgreSQL tests skip without a cluster; here one is always there, so
# a cluster that cannot start fails the run instead of skipping them.
cluster_script="$PWD/scripts/pg-cluster.sh"
if ! cluster="$("$cluster_script" start)"; then
  echo "test.sh: the PostgreSQL test cluster did not start" >&2
  exit 1
fi
eval "$cluster"
# Stopped however the run ends; the exit status stays that of the tests.
trap 'status=$?; "$cluster_script" stop "$RS_TEST_PG_DIR" || true; exit $status' EXIT
echo "PostgreSQL test cluster: $RS_TEST_PG_HOST (user $RS_TEST_PG_USER)"

(cd build && ctest --output-on-failure "$@")

# The sanitizer step: the store, core and window suites on both backends,
# every finding failing the suite that made it (UBSan does not recover;
# ASan's leak check is on). The checks of the tree and the package ran above.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRS_WARNINGS_AS_ERRORS=ON -DRS_SANITIZE=ON
cmake --build build-sanitize
(cd build-sanitize &&
  ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1" \
  UBSAN_OPTIONS="print_stacktrace=1" \
  ctest --output-on-failure -E '^(format|layers|package_install)$' "$@")
