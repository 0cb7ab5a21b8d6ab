#!/usr/bin/env bash
# Throw-away PostgreSQL and Redis for the server's tests and the load generator, reachable
# only through unix sockets in one private folder, so that runs beside each other never meet.
#
#   services.sh start DIR   starts both in DIR (made if missing) and prints the settings:
#                           SPIN_TEST_POSTGRES_URL=…  SPIN_TEST_REDIS_URL=…
#   services.sh stop DIR    stops both and removes DIR
#   services.sh check       exit 0 when both can be started here, else prints why
#
# PostgreSQL refuses to run as root; as root it runs as the user "nobody". Set
# SPIN_PG_DURABLE=1 to keep fsync on (for load figures); tests do without it.
set -euo pipefail

pg_bin() {
    local dir
    for dir in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
        [ -x "$dir/initdb" ] && [ -x "$dir/pg_ctl" ] && { echo "$dir"; return 0; }
    done
    return 1
}

as_db_user() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
    else
        "$@"
    fi
}

check() {
    pg_bin >/dev/null || { echo "PostgreSQL server binaries (initdb, pg_ctl) are not installed"; return 1; }
    command -v redis-server >/dev/null || { echo "redis-server is not installed"; return 1; }
    command -v redis-cli >/dev/null || { echo "redis-cli is not installed"; return 1; }
    if [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=nobody --regid=nogroup --clear-groups -- true 2>/dev/null; then
        echo "running as root, and cannot switch to the user nobody to run PostgreSQL"
        return 1
    fi
}

start() {
    local dir=$1 bin
    check >&2
    bin=$(pg_bin)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    chmod 755 "$dir"
    mkdir -p "$dir/pg" "$dir/sock"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir/pg" "$dir/sock"
    chmod 700 "$dir/pg" "$dir/sock"
    local durability=(-c fsync=off -c synchronous_commit=off -c full_page_writes=off)
    [ "${SPIN_PG_DURABLE:-0}" = 1 ] && durability=()
    as_db_user "$bin/initdb" -D "$dir/pg" -A trust -U spinshot -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
        { cat "$dir/initdb.log" >&2; exit 1; }
    as_db_user "$bin/pg_ctl" -D "$dir/pg" -l "$dir/sock/postgres.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir/sock' -c unix_socket_permissions=0700 -c max_connections=200 ${durability[*]}" \
        start >/dev/null || { cat "$dir/sock/postgres.log" >&2; exit 1; }
    redis-server --port 0 --unixsocket "$dir/redis.sock" --unixsocketperm 700 --save '' --appendonly no \
        --daemonize yes --pidfile "$dir/redis.pid" --logfile "$dir/redis.log" --dir "$dir"
    for _ in $(seq 100); do
        redis-cli -s "$dir/redis.sock" ping >/dev/null 2>&1 && break
        sleep 0.05
    done
    redis-cli -s "$dir/redis.sock" ping >/dev/null
    echo "SPIN_TEST_POSTGRES_URL=postgresql:///postgres?host=$dir/sock&user=spinshot"
    echo "SPIN_TEST_REDIS_URL=unix://$dir/redis.sock"
}

stop() {
    local dir=$1 bin
    [ -d "$dir" ] || return 0
    if bin=$(pg_bin) && [ -f "$dir/pg/postmaster.pid" ]; then
        as_db_user "$bin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
    fi
    if [ -f "$dir/redis.pid" ]; then
        local pid
        pid=$(cat "$dir/redis.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    fi
    rm -rf "$dir"
}

case "${1:-}" in
    start) start "${2:?folder}" ;;
    stop) stop "${2:?folder}" ;;
    check) check ;;
    *) echo "usage: $0 start DIR | stop DIR | check" >&2; exit 2 ;;
esac
