#!/usr/bin/env bash
# A throwaway PostgreSQL for the board's tests: a cluster in DIR listening only on a Unix socket in
# DIR (no TCP), fsync off. Run as root it runs the server as the postgres user, since initdb refuses
# root. Usage: postgres-fixture.sh start|stop DIR
set -euo pipefail
action=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z $bin || ! -x $bin/initdb ]]; then
  echo "postgres-fixture: no PostgreSQL server programs under /usr/lib/postgresql (scripts/install-deps.sh installs them)" >&2
  exit 1
fi
as_server=()
if [[ $(id -u) -eq 0 ]]; then as_server=(runuser -u postgres --); fi

case $action in
  start)
    if [[ -f $dir/data/postmaster.pid ]]; then "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [[ $(id -u) -eq 0 ]]; then chown postgres "$dir"; fi
    "${as_server[@]}" "$bin/initdb" -D "$dir/data" -A trust -U kestro --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
      -o "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null || { cat "$dir/log" >&2; exit 1; }
    # The tests connect as root or as the caller: the socket folder must let them in.
    chmod 755 "$dir"
    echo "postgres-fixture: PostgreSQL on the socket in $dir"
    ;;
  stop)
    if [[ -d $dir/data ]]; then "${as_server[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true; fi
    rm -rf "$dir"
    ;;
  *)
    echo "usage: postgres-fixture.sh start|stop DIR" >&2
    exit 2
    ;;
esac
