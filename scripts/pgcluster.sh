#!/usr/bin/env bash
# A private PostgreSQL cluster on 127.0.0.1 for the demo and the tests.
#   pgcluster.sh start DIR PORT     create (once) and start the cluster in DIR
#   pgcluster.sh stop DIR           stop it
#   pgcluster.sh load DIR PORT MAINDB [demo]
#                                   (re)create MAINDB, quv_mgm and quv_gen and load sql/ into them
# The role the program logs in with is created with the password of $FL_DB_PASSWORD.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=/usr/lib/postgresql/15/bin
cmd=${1:?command}; dir=${2:?cluster folder}
case "$dir" in /*) ;; *) dir=$PWD/$dir ;; esac

# As root the server's tools run as postgres, which may not enter the checkout (a home folder is
# often 0700): they start in / and read no file of the checkout themselves.
as_pg() {
    if [ "$(id -u)" -eq 0 ]; then (cd / && runuser -u postgres -- "$@"); else "$@"; fi
}
superuser() { if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi; }

psql_su() { # db, then psql arguments
    local db=$1; shift
    PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning" \
        as_pg "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -p "$port" -U "$(superuser)" -d "$db" "$@"
}

case "$cmd" in
start)
    port=${3:?port}
    if [ ! -f "$dir/PG_VERSION" ]; then
        mkdir -p "$dir"
        [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
        chmod 700 "$dir"
        as_pg "$bin/initdb" -D "$dir" -U "$(superuser)" -E UTF8 --locale=C.UTF-8 \
            --auth-local=trust --auth-host=scram-sha-256 >/dev/null
        cat >> "$dir/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 200
shared_buffers = 256MB
work_mem = 32MB
maintenance_work_mem = 256MB
# the data sits in memory or on SSD, where an index probe costs little more than a sequential read
random_page_cost = 1.1
CONF
        printf 'local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n' > "$dir/pg_hba.conf"
        [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pg_hba.conf"
    fi
    # a cluster left running from an interrupted run may listen on another port
    if as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1 && [ "$(sed -n 4p "$dir/postmaster.pid")" != "$port" ]; then
        as_pg "$bin/pg_ctl" -D "$dir" -m fast -w stop >/dev/null
    fi
    if ! as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
        # the port is given at each start, so a folder kept from an earlier run can move
        as_pg "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -o "-p $port" -w -t 60 start >/dev/null
    fi
    pw=${FL_DB_PASSWORD:-tavrek}
    user=${FL_DB_USER:-quv}
    psql_su postgres -v u="$user" -v pw="$pw" <<'SQL'
select format('create role %I login createdb', :'u')
 where not exists (select 1 from pg_roles where rolname = :'u') \gexec
select format('alter role %I password %L', :'u', :'pw') \gexec
SQL
    ;;
stop)
    if [ -f "$dir/PG_VERSION" ]; then
        as_pg "$bin/pg_ctl" -D "$dir" -m fast -w stop >/dev/null 2>&1 || true
    fi
    ;;
load)
    port=${3:?port}; maindb=${4:?main database}; demo=${5:-}
    user=${FL_DB_USER:-quv}
    for db in "$maindb" quv_mgm quv_gen; do
        psql_su postgres -v db="$db" -v u="$user" <<'SQL'
select format('drop database if exists %I with (force)', :'db') \gexec
select format('create database %I owner %I', :'db', :'u') \gexec
SQL
    done
    psql_su "$maindb" -c 'create extension if not exists pg_trgm; create extension if not exists unaccent; create extension if not exists dblink; create extension if not exists plpython3u;'
    psql_su quv_gen -c 'create extension if not exists pg_trgm; create extension if not exists unaccent;'
    # Objects belong to the program's role; a file named *.su.sql holds what only the superuser
    # may create (functions in the untrusted plpython3u).
    # The files are read by this script and fed on standard input, so that the postgres user
    # needs no access to the checkout.
    load() { # db, folder
        local db=$1 f
        shopt -s nullglob
        for f in "$2"/*.sql; do
            case "$f" in
            *.su.sql) psql_su "$db" <"$f" >/dev/null ;;
            *) PGOPTIONS="-c role=$user" psql_su "$db" <"$f" >/dev/null ;;
            esac || { echo "pgcluster: loading $f into $db failed" >&2; exit 1; }
        done
    }
    load "$maindb" "$root/sql/main"
    load quv_gen "$root/sql/gen"
    if [ "$demo" = demo ]; then
        load "$maindb" "$root/sql/demo/main"
        load quv_gen "$root/sql/demo/gen"
        # the central database lives in this same cluster
        PGOPTIONS="-c role=$user" psql_su "$maindb" -c "update config_quv set ip_quv_gen = '127.0.0.1', port_quv_gen = $port;"
    fi
    ;;
*) echo "unknown command $cmd" >&2; exit 2 ;;
esac
