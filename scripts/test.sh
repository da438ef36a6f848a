#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, with a
# throwaway PostgreSQL cluster for the tests of the server backend.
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

cd build && ctest --output-on-failure "$@"
