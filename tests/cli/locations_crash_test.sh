#!/bin/sh
# The location refresh of the appendix statement (asset-list --style 6) under
# a kill at each durable step of its commit: every asset keeps its old
# location or has its department's new one, all of them from the same side,
# the change log holds and has the run's opening, per-asset and closing
# entries exactly when the assets moved, and printing again brings them all
# to the new one.
qpn=$1
shim=$2
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

make_register "$root/reg" 120
"$qpn" --base "$root/reg" sql "INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (7, '本園')" || fail "location"
"$qpn" --base "$root/reg" sql "UPDATE Bumon SET kyoten_ID = 7" || fail "department"
snapshot "$root/reg" "$root/before"
logged=$("$qpn" --base "$root/reg" log | wc -l)
rm -rf "$root/ref"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" report asset-list --style 6 --pdf "$root/ref.pdf" >/dev/null 2>&1 || fail "reference run failed"
snapshot "$root/ref" "$root/after"
cmp -s "$root/before.A" "$root/after.A" && fail "the reference run moved no asset"

rm -rf "$root/count"
cp -a "$root/reg" "$root/count"
QPN_DURABLE_LOG=$root/steps LD_PRELOAD=$shim "$qpn" --base "$root/count" report asset-list --style 6 --pdf "$root/c.pdf" >/dev/null 2>&1
total=$(wc -l <"$root/steps")
[ "$total" -ge 2 ] || fail "only $total durable steps"
k=1
while [ "$k" -le "$total" ]; do
    rm -rf "$root/work"
    cp -a "$root/reg" "$root/work"
    QPN_KILL_AT=$k LD_PRELOAD=$shim "$qpn" --base "$root/work" report asset-list --style 6 --pdf "$root/w.pdf" >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 137 ] || fail "step $k of $total was not reached (exit $rc)"
    snapshot "$root/work" "$root/now" || fail "killed at step $k: the register does not open"
    integrity "$root/work" >"$root/err" || fail "killed at step $k: $(cat "$root/err")"
    if ! cmp -s "$root/now.A" "$root/before.A" && ! cmp -s "$root/now.A" "$root/after.A"; then
        fail "killed at step $k: some assets moved, others not"
    fi
    "$qpn" --base "$root/work" log --verify >/dev/null 2>"$root/err" ||
        fail "killed at step $k: the change log: $(cat "$root/err")"
    # The PDF's own entry (a file export) is not part of the refresh.
    "$qpn" --base "$root/work" log | tail -n +$((logged + 1)) | cut -d, -f8 | grep -v '出力$' >"$root/added"
    if cmp -s "$root/now.A" "$root/after.A"; then
        check "killed at step $k: the run's entries" "開始 120 終了" \
            "$(head -1 "$root/added") $(grep -c kyoten_ID "$root/added") $(tail -1 "$root/added")"
    else
        [ -s "$root/added" ] && fail "killed at step $k: entries of a refresh that did not land: $(head -3 "$root/added")"
    fi
    "$qpn" --base "$root/work" report asset-list --style 6 --pdf "$root/w.pdf" >/dev/null 2>&1 || fail "run again after step $k"
    snapshot "$root/work" "$root/again"
    cmp -s "$root/again.A" "$root/after.A" || fail "killed at step $k: run again, the assets differ"
    k=$((k + 1))
done
echo "location refresh: $total kill points" >&2

[ "$failures" -eq 0 ] || exit 1
echo "ok"
