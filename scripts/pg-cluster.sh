#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests.
#
#   pg-cluster.sh start        makes and starts a cluster in a new temporary
#                              folder; prints its settings as export lines
#   pg-cluster.sh start --fsync  the same with fsync on (the tests run with it
#                              off; benchmarks of writes need it on, as a
#                              shop's server has it)
#   pg-cluster.sh env DIR      prints the settings of the cluster in DIR again
#   pg-cluster.sh stop DIR     stops the cluster and removes DIR
#
# The server runs as an unprivileged user: the caller, or the system user
# rspg when run as root (PostgreSQL refuses to run as root). It listens on no
# TCP port, only on a unix socket inside DIR, and asks for a password that is
# generated here and kept in DIR/password (owner-only).
#
#   eval "$(scripts/pg-cluster.sh start)"   # RS_TEST_PG_HOST, _PORT, _USER, ...
#   ...
#   scripts/pg-cluster.sh stop "$RS_TEST_PG_DIR"
set -euo pipefail

SERVICE_USER=rspg
# The port is random (kept in DIR/port) and only names the socket file:
# nothing listens on TCP, so two clusters never meet even on one port.

die() {
  echo "pg-cluster: $*" >&2
  exit 1
}

find_bindir() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    if [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ]; then
      echo "$d"
      return 0
    fi
  done
  command -v initdb >/dev/null 2>&1 && dirname "$(command -v initdb)" && return 0
  return 1
}

# The user the server runs as.
server_user() {
  if [ "$(id -u)" -eq 0 ]; then echo "$SERVICE_USER"; else id -un; fi
}

# Runs a command as the server's user.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$SERVICE_USER" -- "$@"
  else
    "$@"
  fi
}

ensure_service_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  if ! id "$SERVICE_USER" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
      "$SERVICE_USER" || die "cannot create the system user $SERVICE_USER"
  fi
}

print_env() {
  local dir="$1"
  [ -f "$dir/password" ] || die "$dir holds no cluster"
  echo "export RS_TEST_PG_DIR='$dir'"
  echo "export RS_TEST_PG_HOST='$dir/socket'"
  echo "export RS_TEST_PG_PORT='$(cat "$dir/port")'"
  echo "export RS_TEST_PG_USER='$(cat "$dir/user")'"
  echo "export RS_TEST_PG_PASSWORD='$(cat "$dir/password")'"
  echo "export RS_TEST_PG_DATABASE='postgres'"
}

start() {
  local bindir dir user password fsync=off
  [ "${1:-}" = "--fsync" ] && fsync=on
  bindir="$(find_bindir)" || die "initdb not found (install the postgresql package)"
  ensure_service_user
  user="$(server_user)"
  dir="$(mktemp -d "${TMPDIR:-/tmp}/rs-pg.XXXXXX")"
  # The password lives in the folder, readable only by whoever started the
  # cluster (root or the caller); the server's user gets the data and socket.
  password="$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 24)"
  [ ${#password} -ge 16 ] || die "cannot generate a password"
  (umask 077 && printf '%s' "$password" >"$dir/password" && printf '%s' "$user" >"$dir/user")
  local port=$((20000 + $(od -An -N2 -tu2 /dev/urandom | tr -d ' ') % 40000))
  printf '%s' "$port" >"$dir/port"
  mkdir -m 700 "$dir/data"
  mkdir -m 755 "$dir/socket"
  chmod 755 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chown "$SERVICE_USER" "$dir/data" "$dir/socket"
  fi
  # initdb reads the superuser's password from a file the server's user can
  # read; it is removed as soon as initdb is done.
  local pwfile="$dir/socket/.pw"
  (umask 077 && printf '%s\n' "$password" >"$pwfile")
  [ "$(id -u)" -ne 0 ] || chown "$SERVICE_USER" "$pwfile"
  if ! as_server "$bindir/initdb" -D "$dir/data" -U "$user" --pwfile="$pwfile" \
    --auth-local=scram-sha-256 --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1; then
    rm -f "$pwfile"
    cat "$dir/initdb.log" >&2
    die "initdb failed in $dir"
  fi
  rm -f "$pwfile"
  if ! as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/socket/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir/socket' -p $port -c fsync=$fsync" \
    start >"$dir/start.log" 2>&1; then
    cat "$dir/start.log" "$dir/socket/server.log" >&2 2>/dev/null || true
    die "the server did not start in $dir"
  fi
  echo "$bindir" >"$dir/bindir"
  print_env "$dir"
}

stop() {
  local dir="$1"
  [ -n "$dir" ] && [ -d "$dir/data" ] || die "no cluster in '$dir'"
  local bindir
  bindir="$(cat "$dir/bindir" 2>/dev/null || find_bindir)"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 ||
      echo "pg-cluster: the server in $dir did not stop cleanly" >&2
  fi
  rm -rf "$dir"
}

case "${1:-}" in
  start) start "${2:-}" ;;
  env) print_env "${2:?usage: pg-cluster.sh env DIR}" ;;
  stop) stop "${2:?usage: pg-cluster.sh stop DIR}" ;;
  *)
    echo "usage: pg-cluster.sh start [--fsync] | env DIR | stop DIR" >&2
    exit 2
    ;;
esac
