#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL cluster for the tests, listening only on a unix
# socket in a temporary folder. "start" prints the environment the tests read:
#   eval "$(scripts/pg-test-cluster.sh start)"   ...   scripts/pg-test-cluster.sh stop
# "resume" starts the cluster already in the folder again, keeping its databases (the
# benchmarks' generated plants); with no cluster there it is "start".
#
# Environment (each optional):
#   VORNA_PG_TEST_DIR       the folder of the cluster and its socket (/tmp/vorna-pg-test)
#   VORNA_PG_TEST_PORT      the port, also the name of the socket (55432)
#   VORNA_PG_TEST_LISTEN    a TCP address to listen on besides the socket (none)
#   VORNA_PG_TEST_SETTINGS  more server settings, blank-separated name=value pairs
#                           (lc_messages=es_ES.UTF-8 tcp_keepalives_idle=5 ...)
set -euo pipefail

PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
BASE=${VORNA_PG_TEST_DIR:-/tmp/vorna-pg-test}
DATA="$BASE/data"
PORT=${VORNA_PG_TEST_PORT:-55432}
LISTEN=${VORNA_PG_TEST_LISTEN:-}
SETTINGS=${VORNA_PG_TEST_SETTINGS:-}

# The settings travel inside two levels of quoting (su -c, then pg_ctl -o): only plain
# name=value words are taken, so that nothing in them can be read as a command.
case "$LISTEN" in
  *[!0-9A-Za-z.:*,-]*) echo "VORNA_PG_TEST_LISTEN: not an address list: $LISTEN" >&2; exit 2 ;;
esac
EXTRA=""
for setting in $SETTINGS; do
  if ! [[ "$setting" =~ ^[a-z_.]+=[0-9A-Za-z_.:/@-]+$ ]]; then
    echo "VORNA_PG_TEST_SETTINGS: not a name=value setting: $setting" >&2
    exit 2
  fi
  EXTRA+=" -c $setting"
done

as_postgres() {
  if [ "$(id -un)" = postgres ]; then
    bash -c "$*"
  elif [ "$(id -u)" -eq 0 ]; then
    su postgres -s /bin/bash -c "$*"
  else
    sudo -u postgres bash -c "$*"
  fi
}

print_env() {
  echo "export VORNA_TEST_PGHOST='$BASE'"
  echo "export VORNA_TEST_PGPORT='$PORT'"
  echo "export VORNA_TEST_PGUSER='postgres'"
}

launch() {
  # By default loopback is closed: the socket folder is the only way in.
  as_postgres "$PGBIN/pg_ctl -D '$DATA' -w -t 60 -l '$BASE/server.log' \
    -o \"-k '$BASE' -c listen_addresses='$LISTEN' -p $PORT -c fsync=off -c synchronous_commit=off \
    -c full_page_writes=off -c max_connections=200 -c shared_buffers=256MB$EXTRA\" start" >/dev/null \
    || { cat "$BASE/server.log" >&2; exit 1; }
  print_env
}

case "${1:-}" in
  resume)
    [ -n "$PGBIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
    if [ -f "$DATA/PG_VERSION" ]; then
      if as_postgres "$PGBIN/pg_ctl -D '$DATA' status" >/dev/null 2>&1; then
        print_env
        exit 0
      fi
      rm -f "$DATA/postmaster.pid" # left by a server that did not stop cleanly
      launch
      exit 0
    fi
    exec "$0" start
    ;;
  start)
    [ -n "$PGBIN" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
    if [ -f "$DATA/postmaster.pid" ]; then
      as_postgres "$PGBIN/pg_ctl -D '$DATA' -m immediate stop" >/dev/null 2>&1 || true
    fi
    rm -rf "$BASE"
    mkdir -p "$BASE"
    chown postgres "$BASE" 2>/dev/null || true
    as_postgres "$PGBIN/initdb -D '$DATA' -A trust -U postgres -E UTF8 --locale=C.UTF-8" >"$BASE/initdb.log" 2>&1 \
      || { cat "$BASE/initdb.log" >&2; exit 1; }
    launch
    ;;
  stop)
    if [ -f "$DATA/postmaster.pid" ]; then
      as_postgres "$PGBIN/pg_ctl -D '$DATA' -m fast -w stop" >/dev/null 2>&1 || true
    fi
    rm -rf "$BASE"
    ;;
  *)
    echo "usage: $0 start|resume|stop" >&2
    exit 2
    ;;
esac
