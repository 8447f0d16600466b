#!/bin/bash
# A throw-away PostgreSQL 15 cluster for the server tests, on 127.0.0.1 only.
#   postgres-cluster.sh start STATE_DIR   fresh cluster in a new temporary folder; writes
#                                          STATE_DIR/url (a libpq URL without password),
#                                          STATE_DIR/password-file and STATE_DIR/pid
#   postgres-cluster.sh stop STATE_DIR    stops that cluster by its PID and removes its folder
# As root the cluster runs as the unprivileged user "postgres" (made by Debian's package).
set -euo pipefail

BIN=${CRATELINE_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
command=${1:?start or stop}
state=${2:?state folder}

as_owner() {
    if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A port the system calls free now (a taken one makes the start fail, and it is tried again).
free_port() {
    if command -v python3 > /dev/null; then
        python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
    else
        echo $((20000 + RANDOM % 30000))
    fi
}

stop_cluster() {
    [ -f "$state/pid" ] || return 0
    local pid cluster
    pid=$(cat "$state/pid")
    cluster=$(cat "$state/cluster" 2>/dev/null || true)
    # SIGINT is PostgreSQL's fast shutdown: sessions are ended, nothing waits for clients.
    if kill -INT "$pid" 2>/dev/null; then
        for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    [ -n "$cluster" ] && rm -rf "$cluster"
    rm -f "$state/pid" "$state/cluster" "$state/url" "$state/password-file"
}

case "$command" in
start)
    [ -x "$BIN/initdb" ] || { echo "postgres-cluster: $BIN/initdb not found (install postgresql-15)" >&2; exit 1; }
    mkdir -p "$state"
    stop_cluster
    cluster=$(mktemp -d /tmp/crateline-postgres.XXXXXX)
    chmod 0700 "$cluster"
    echo "$cluster" > "$state/cluster"
    password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    printf '%s\n' "$password" > "$cluster/password"
    [ "$(id -u)" = 0 ] && chown -R postgres: "$cluster"
    as_owner "$BIN/initdb" -D "$cluster/data" -U crateline --pwfile="$cluster/password" \
        --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 --no-sync > "$cluster/initdb.log" 2>&1 ||
        { cat "$cluster/initdb.log" >&2; exit 1; }
    started=""
    for _ in 1 2 3 4 5; do
        port=$(free_port)
        # Durability is not needed for a test cluster: no fsync makes it several times faster.
        # CRATELINE_POSTGRES_DURABLE=1 (for load figures) keeps PostgreSQL's durable defaults.
        options="-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories= -c max_connections=400"
        [ -n "${CRATELINE_POSTGRES_DURABLE:-}" ] || options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
        if as_owner "$BIN/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 -o "$options" \
            start > /dev/null; then
            started=yes
            break
        fi
    done
    [ -n "$started" ] || { cat "$cluster/server.log" >&2; exit 1; }
    head -n 1 "$cluster/data/postmaster.pid" > "$state/pid"
    install -m 0600 "$cluster/password" "$state/password-file"
    echo "postgresql://crateline@127.0.0.1:$port/postgres" > "$state/url"
    ;;
stop)
    stop_cluster
    ;;
*)
    echo "postgres-cluster: unknown command $command" >&2
    exit 2
    ;;
esac
