#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests, on loopback only.
#
#   scripts/pg-cluster.sh start DIR [PORT]   creates the cluster in DIR/data (when missing) and
#                                            starts it; prints the environment the tests read
#   scripts/pg-cluster.sh stop DIR           stops it (nothing when it does not run)
#
# The server refuses to run as root, so under root the cluster belongs to the system user
# "postgres" (created by Debian's package) and every server command runs through runuser.
# Authentication is trust, on 127.0.0.1 only, with no Unix socket: nothing outside this machine
# reaches it, and it holds nothing but test databases.
set -euo pipefail

PG_USER=${TARVEL_PG_OS_USER:-postgres}
TEST_ROLE=${TARVEL_PG_TEST_ROLE:-tarvel}
# A login with no rights of its own: the tests grant it, per test database, what the general
# library's writing connection needs (read everything, write the log and counter tables).
LOG_ROLE=${TARVEL_PG_LOG_ROLE:-tarvel_log}

pg_bin() {
  if [ -n "${TARVEL_PG_BIN:-}" ]; then echo "$TARVEL_PG_BIN"; return; fi
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] || { echo "pg-cluster: PostgreSQL server binaries not found (package postgresql)" >&2; exit 1; }
  echo "$d"
}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$PG_USER" -- "$@"; else "$@"; fi
}

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR [PORT]" >&2; exit 2; }
bin=$(pg_bin)
data="$dir/data"

case "$cmd" in
start)
  port=${3:-55432}
  while ! port_free "$port"; do port=$((port + 1)); done
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown "$PG_USER" "$dir"; fi
  if [ ! -f "$data/PG_VERSION" ]; then
    as_owner "$bin/initdb" -D "$data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
    echo "include_if_exists = 'tarvel.conf'" | as_owner tee -a "$data/postgresql.conf" >/dev/null
  fi
  # In the cluster's own files rather than on pg_ctl's command line, so that a plain
  # "pg_ctl -D DIR/data start" (the server-stop test does one) brings the same server back.
  # Durability is not wanted for test databases; speed is.
  as_owner tee "$data/tarvel.conf" >/dev/null <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = ''
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
CONF
  as_owner "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null
  echo "$port" >"$dir/port"
  "$bin/psql" -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c "DO \$\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$TEST_ROLE') THEN CREATE ROLE $TEST_ROLE LOGIN CREATEDB; END IF; END\$\$" >/dev/null
  "$bin/psql" -X -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 \
    -c "DO \$\$BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$LOG_ROLE') THEN CREATE ROLE $LOG_ROLE LOGIN; END IF; END\$\$" >/dev/null
  echo "export TARVEL_PG_HOST=127.0.0.1"
  echo "export TARVEL_PG_PORT=$port"
  echo "export TARVEL_PG_USER=$TEST_ROLE"
  echo "export TARVEL_PG_LOG_USER=$LOG_ROLE"
  echo "export TARVEL_PG_SUPERUSER=postgres"
  echo "export TARVEL_PG_CTL_DATA=$data"
  echo "export TARVEL_PG_BIN=$bin"
  if [ "$(id -u)" -eq 0 ]; then echo "export TARVEL_PG_CTL_USER=$PG_USER"; fi
  ;;
stop)
  if [ -f "$data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$data" -m fast -w stop >/dev/null || true
  fi
  ;;
*)
  echo "usage: $0 start|stop DIR [PORT]" >&2
  exit 2
  ;;
esac
