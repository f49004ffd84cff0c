#!/bin/sh
# qpn report depreciable-assets --file, which keeps the tax year's rows in
# Sinkoku, survives a kill at any durable step: after each kill every table
# passes SQLite's check, the assets are as before, the year is either not filed
# at all or filed whole, the change log holds and has the filing's opening and
# closing entries exactly when the year is filed, and filing again gives the
# rows of an uninterrupted run.
qpn=$1
shim=$2
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

make_register "$root/reg" 40
"$qpn" --base "$root/reg" sql "UPDATE daicyoA SET kamoku_ID = 250" || fail "declared accounts"
"$qpn" --base "$root/reg" sql "UPDATE daicyoA SET 廃棄日 = '2024/06/30' WHERE ID = 3" || fail "a disposal"
snapshot "$root/reg" "$root/before"
filed() { "$qpn" --base "$1" sql "SELECT * FROM Sinkoku ORDER BY 年度, 区分, 行"; }
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" report depreciable-assets --year 2025 --csv "$root/ref.csv" --file >/dev/null 2>&1 \
    || fail "reference filing failed"
filed "$root/ref" >"$root/ref.S" || fail "reference rows"
[ "$(grep -c '^2025,1,' "$root/ref.S")" -ge 30 ] || fail "the filed 全資産用 rows: $(head -3 "$root/ref.S")"
filed "$root/reg" >"$root/none.S" || fail "the empty table"
logged=$("$qpn" --base "$root/reg" log | wc -l)

rm -rf "$root/count" "$root/steps"
cp -a "$root/reg" "$root/count"
QPN_DURABLE_LOG=$root/steps LD_PRELOAD=$shim "$qpn" --base "$root/count" report depreciable-assets --year 2025 \
    --csv "$root/x.csv" --file >/dev/null 2>&1
total=$(wc -l <"$root/steps")
[ "$total" -ge 2 ] || fail "--file: only $total durable steps"
k=1
while [ "$k" -le "$total" ]; do
    rm -rf "$root/work"
    cp -a "$root/reg" "$root/work"
    QPN_KILL_AT=$k LD_PRELOAD=$shim "$qpn" --base "$root/work" report depreciable-assets --year 2025 \
        --csv "$root/x.csv" --file >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 137 ] || fail "--file: step $k of $total was not reached (exit $rc)"
    if ! snapshot "$root/work" "$root/now" 2>"$root/err"; then
        fail "--file, killed at step $k: the register does not open: $(cat "$root/err")"
    else
        integrity "$root/work" >"$root/err" || fail "--file, killed at step $k: $(cat "$root/err")"
        cmp -s "$root/now.A" "$root/before.A" || fail "--file, killed at step $k: the assets changed"
        filed "$root/work" >"$root/now.S"
        cmp -s "$root/now.S" "$root/none.S" || cmp -s "$root/now.S" "$root/ref.S" \
            || fail "--file, killed at step $k: the year is filed in part"
        "$qpn" --base "$root/work" log --verify >/dev/null 2>"$root/err" ||
            fail "--file, killed at step $k: the change log: $(cat "$root/err")"
        marks=$("$qpn" --base "$root/work" log | tail -n +$((logged + 1)) | cut -d, -f8 | grep -c '^開始$\|^終了$')
        if cmp -s "$root/now.S" "$root/ref.S"; then
            [ "$marks" -eq 2 ] || fail "--file, killed at step $k: filed without its opening and closing entries"
        else
            [ "$marks" -eq 0 ] || fail "--file, killed at step $k: entries of a filing that did not land"
        fi
    fi
    "$qpn" --base "$root/work" report depreciable-assets --year 2025 --csv "$root/x.csv" --file >/dev/null 2>&1 \
        || fail "--file after a kill at $k"
    filed "$root/work" >"$root/again.S"
    cmp -s "$root/again.S" "$root/ref.S" || fail "--file, killed at step $k: filed again, the rows differ"
    k=$((k + 1))
done
echo "--file: $total kill points" >&2

[ "$failures" -eq 0 ] || exit 1
echo "ok"
