#!/usr/bin/env bash
# A private, throwaway PostgreSQL server for the tests and benchmarks that need one.
#   servidor.sh con CARPETA -- ORDEN...   starts a new server, runs ORDEN with its
#                                         addresses in the environment, and stops the
#                                         server and removes it after, whatever ORDEN
#                                         did; CARPETA only notes where the server is
#                                         (the server itself lives in a temporary folder
#                                         that the unprivileged user can reach)
#   servidor.sh crear CARPETA [--seguro]  makes and starts a new server (--seguro: the
#                                         disk is synced, as a real server is)
#   servidor.sh parar CARPETA             stops it (the data stays)
#   servidor.sh hundir CARPETA            kills it as a crash would (the data stays)
#   servidor.sh arrancar CARPETA          starts it again
#   servidor.sh borrar CARPETA            stops it and removes CARPETA
#   servidor.sh limpiar CARPETA           stops and removes every server noted inside
#                                         CARPETA (a test killed before its clean-up)
# The server listens on loopback (a free port) and on a socket inside CARPETA only,
# asks every role for its password (SCRAM-SHA-256), and runs as an unprivileged user
# when started by root. Environment given to ORDEN:
#   PULSARO_PRUEBA_SERVIDOR         the administrator's connection string (postgresql://...)
#   PULSARO_PRUEBA_SERVIDOR_DIR     CARPETA
#   PULSARO_PRUEBA_SERVIDOR_ORDEN   this script, to stop and start the server
set -euo pipefail

binarios() {
  local d
  for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
    [ -x "$d/initdb" ] && { echo "$d"; return; }
  done
  command -v initdb >/dev/null && { dirname "$(command -v initdb)"; return; }
  echo "servidor.sh: no se encuentra initdb (paquete postgresql)" >&2
  exit 1
}
BIN="$(binarios)"

# Who runs the server: root may not, so an unprivileged user does.
como() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

puerto_libre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

crear() {
  local dir="$1" seguro="${2:-}"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
  chmod 0700 "$dir"
  local clave
  clave="$(head -c 18 /dev/urandom | base64 | tr -d '/+=')"
  printf '%s\n' "$clave" > "$dir/clave"
  [ "$(id -u)" -eq 0 ] && chown nobody "$dir/clave"
  chmod 0600 "$dir/clave"
  como "$BIN/initdb" -D "$dir/datos" -U admin --pwfile="$dir/clave" -A scram-sha-256 -E UTF8 \
    --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  local puerto
  puerto="$(puerto_libre)"
  {
    echo "listen_addresses = '127.0.0.1'"
    echo "port = $puerto"
    echo "unix_socket_directories = '$dir'"
    echo "max_connections = 200"
    echo "password_encryption = 'scram-sha-256'"
    echo "logging_collector = off"
    echo "log_min_messages = warning"
    if [ "$seguro" != "--seguro" ]; then
      echo "fsync = off"
      echo "synchronous_commit = on"
      echo "full_page_writes = off"
    fi
  } >> "$dir/datos/postgresql.conf"
  echo "$puerto" > "$dir/puerto"
  arrancar "$dir"
  PGPASSWORD="$clave" "$BIN/psql" -X -q -h 127.0.0.1 -p "$puerto" -U admin -d postgres \
    -c "CREATE DATABASE pulsaro ENCODING 'UTF8' TEMPLATE template0" >/dev/null
}

arrancar() {
  local dir
  dir="$(cd "$1" && pwd)"
  como "$BIN/pg_ctl" -D "$dir/datos" -l "$dir/servidor.log" -w -t 60 start >/dev/null
}

parar() {
  local dir
  dir="$(cd "$1" && pwd)"
  [ -f "$dir/datos/postmaster.pid" ] || return 0
  como "$BIN/pg_ctl" -D "$dir/datos" -m fast -w -t 60 stop >/dev/null 2>&1 ||
    como "$BIN/pg_ctl" -D "$dir/datos" -m immediate -w stop >/dev/null 2>&1 || true
}

hundir() {
  local dir
  dir="$(cd "$1" && pwd)"
  como "$BIN/pg_ctl" -D "$dir/datos" -m immediate -w stop >/dev/null 2>&1 || true
}

conexion() {
  local dir
  dir="$(cd "$1" && pwd)"
  echo "postgresql://admin:$(cat "$dir/clave")@127.0.0.1:$(cat "$dir/puerto")/pulsaro"
}

borrar() {
  [ -d "$1" ] || return 0
  parar "$1"
  rm -rf "$1"
}

limpiar() {
  local nota
  [ -d "$1" ] || return 0
  for nota in "$1"/*/servidor; do
    [ -f "$nota" ] || continue
    borrar "$(cat "$nota")"
    rm -rf "$(dirname "$nota")"
  done
  return 0
}

orden="${1:-}"
case "$orden" in
  crear) crear "$2" "${3:-}"; conexion "$2" ;;
  arrancar) arrancar "$2" ;;
  parar) parar "$2" ;;
  hundir) hundir "$2" ;;
  borrar) borrar "$2" ;;
  limpiar) limpiar "$2" ;;
  conexion) conexion "$2" ;;
  con)
    nota="$2"
    shift 2
    [ "${1:-}" = "--" ] && shift
    rm -rf "$nota"
    mkdir -p "$nota"
    dir="$(mktemp -d "${TMPDIR:-/tmp}/pulsaro-servidor.XXXXXX")"
    echo "$dir" >"$nota/servidor"
    trap 'borrar "$dir"; rm -rf "$nota"' EXIT
    trap 'exit 130' INT TERM
    crear "$dir" >/dev/null
    export PULSARO_PRUEBA_SERVIDOR="$(conexion "$dir")"
    export PULSARO_PRUEBA_SERVIDOR_DIR="$dir"
    export PULSARO_PRUEBA_SERVIDOR_ORDEN="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
    set +e
    "$@"
    r=$?
    set -e
    exit $r
    ;;
  *)
    sed -n '2,20p' "$0" >&2
    exit 2
    ;;
esac
