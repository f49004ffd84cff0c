#!/bin/sh
# qpn update-check: a missing program file, a refused site root, and a site
# that cannot be reached (loopback port 9, where nothing listens) answering current.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
mkdir -p "$base"
"$qpn" --base "$base" update-check --site-root http://127.0.0.1:9/ >/dev/null 2>&1
check "status without the program file" 1 $?

echo program > "$base/QPN2"
"$qpn" --base "$base" update-check --site-root ftp://127.0.0.1/ >/dev/null 2>&1
check "status for an ftp site root" 2 $?

answer=$("$qpn" --base "$base" update-check --site-root http://127.0.0.1:9)
status=$?
check "unreachable site" "current" "$answer"
check "status for an unreachable site" 0 $status

[ "$failures" -eq 0 ] || exit 1
echo "ok"
