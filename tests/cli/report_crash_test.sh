#!/bin/sh
# qpn report summary, which rebuilds the work table WTBL1, survives a kill at
# any durable step: after each kill the register opens,
# every table passes SQLite's check, the assets are as before, and running the
# command again gives the same work table as an uninterrupted run.
qpn=$1
shim=$2
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

make_register "$root/reg" 40
"$qpn" --base "$root/reg" sql "UPDATE daicyoA SET bumon_ID = 2 WHERE ID > 20" || fail "departments"
"$qpn" --base "$root/reg" sql "UPDATE daicyoA SET 廃棄日 = '2025/06/30', kin1 = 購入価格 WHERE ID = 3" || fail "a disposal"
snapshot "$root/reg" "$root/before"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" report summary --pdf "$root/ref.pdf" >/dev/null 2>&1 || fail "reference summary failed"
"$qpn" --base "$root/ref" sql "SELECT * FROM WTBL1" >"$root/ref.W" || fail "reference work table"
[ "$(wc -l <"$root/ref.W")" -eq 3 ] || fail "the work table holds two lines: $(cat "$root/ref.W")"
# A run over a work table left by an earlier run.
cp -a "$root/ref" "$root/rerun"

rm -rf "$root/count" "$root/steps"
cp -a "$root/rerun" "$root/count"
QPN_DURABLE_LOG=$root/steps LD_PRELOAD=$shim "$qpn" --base "$root/count" report summary --pdf "$root/x.pdf" >/dev/null 2>&1
total=$(wc -l <"$root/steps")
[ "$total" -ge 2 ] || fail "summary: only $total durable steps"
k=1
while [ "$k" -le "$total" ]; do
    rm -rf "$root/work"
    cp -a "$root/rerun" "$root/work"
    QPN_KILL_AT=$k LD_PRELOAD=$shim "$qpn" --base "$root/work" report summary --pdf "$root/x.pdf" >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 137 ] || fail "summary: step $k of $total was not reached (exit $rc)"
    if ! snapshot "$root/work" "$root/now" 2>"$root/err"; then
        fail "summary, killed at step $k: the register does not open: $(cat "$root/err")"
    else
        integrity "$root/work" >"$root/err" || fail "summary, killed at step $k: $(cat "$root/err")"
        for part in A B H; do
            cmp -s "$root/now.$part" "$root/before.$part" || fail "summary, killed at step $k: $part changed"
        done
    fi
    "$qpn" --base "$root/work" report summary --pdf "$root/x.pdf" >/dev/null 2>&1 || fail "summary after a kill at $k"
    "$qpn" --base "$root/work" sql "SELECT * FROM WTBL1" >"$root/again.W"
    cmp -s "$root/again.W" "$root/ref.W" || fail "summary, killed at step $k: run again, the work table differs"
    k=$((k + 1))
done
echo "summary: $total kill points" >&2

[ "$failures" -eq 0 ] || exit 1
echo "ok"
