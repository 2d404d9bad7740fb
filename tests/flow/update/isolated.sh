#!/bin/sh
# Runs a test in private mount and network namespaces: a throw-away CA is trusted through a bind
# mount over the system's bundle (no TLS code in the product changes), the update host resolves to
# 127.0.0.1, and only the loopback device exists.
# Usage: isolated.sh UPDATE_HOST COMMAND [ARG...]
set -eu
host=$1
shift
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $ec -days 2 -subj /CN=talvex-test-ca -addext basicConstraints=critical,CA:TRUE \
  -addext keyUsage=critical,keyCertSign,cRLSign -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
openssl req $ec -subj /CN=localhost -keyout "$dir/server.key" -out "$dir/server.csr" 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost,DNS:%s\n' "$host" >"$dir/ext"
openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
  -extfile "$dir/ext" -out "$dir/server.pem" 2>/dev/null
cat /etc/ssl/certs/ca-certificates.crt "$dir/ca.pem" >"$dir/bundle.pem"
printf '127.0.0.1 localhost %s\n' "$host" >"$dir/hosts"

if [ "$(id -u)" -eq 0 ]; then ns="--mount --net"; else ns="--user --map-root-user --mount --net"; fi
status=0
TALVEX_TEST_TLS_DIR=$dir unshare $ns sh -c '
  ip link set lo up &&
  mount --bind "$0/bundle.pem" /etc/ssl/certs/ca-certificates.crt &&
  mount --bind "$0/hosts" /etc/hosts &&
  exec "$@"' "$dir" "$@" || status=$?
exit $status
