#!/bin/sh
# qpn repair of a change log damaged in the middle survives a kill at any
# durable step: afterwards Rireki.DAT is either the damaged file as it was or
# the salvaged log with its repair entry (verification names the break once,
# at that entry), the other tables are untouched, and running the repair again
# gives the log an uninterrupted repair gives.
qpn=$1
shim=$2
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

# Some 3 600 entries: one per filled column of every asset inserted.
make_register "$root/reg" 300
log=QPNdata/Rireki.DAT
page=$(sqlite3 "$root/reg/$log" "PRAGMA page_size")
pages=$(($(wc -c <"$root/reg/$log") / page))
[ "$pages" -ge 40 ] || fail "the log has only $pages pages"
head -c $((3 * page)) /dev/zero | tr '\0' x |
    dd of="$root/reg/$log" bs="$page" seek=$((pages / 2)) conv=notrunc 2>/dev/null
cp "$root/reg/$log" "$root/damaged.DAT"

# verified FOLDER: the first line of qpn log --verify, which must fail.
verified() {
    "$qpn" --base "$1" log --verify 2>&1 | head -n 1
}

cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" repair >/dev/null 2>&1 || fail "reference repair failed"
# The repair's entry comes first; the repair run's opening and closing follow it.
repair=$("$qpn" --base "$root/ref" log | grep ',Rireki,,修復,,読めた最後の記録：番号 ' | tail -n 1 | cut -d, -f1)
[ -n "$repair" ] || fail "no repair entry"
check "the repair entry names the break" "変更履歴に不整合があります。番号【$repair】以降の記録が変更されています。" \
    "$(verified "$root/ref")"

rm -rf "$root/count" "$root/steps"
cp -a "$root/reg" "$root/count"
QPN_DURABLE_LOG=$root/steps LD_PRELOAD=$shim "$qpn" --base "$root/count" repair >/dev/null 2>&1
# The log is repaired first, then the repair run's opening entry is written
# to it: the steps up to the last that names the log before any other
# table's are theirs.
other=$(grep -n '^unlink' "$root/steps" | grep -v 'Rireki' | head -n 1 | cut -d: -f1)
total=$(head -n "${other:-1}" "$root/steps" | grep -n 'Rireki' | tail -n 1 | cut -d: -f1)
[ "${total:-0}" -ge 4 ] || fail "repair: only ${total:-0} durable steps of the log"
k=1
while [ "$k" -le "$total" ]; do
    rm -rf "$root/work"
    cp -a "$root/reg" "$root/work"
    QPN_KILL_AT=$k LD_PRELOAD=$shim "$qpn" --base "$root/work" repair >/dev/null 2>&1
    rc=$?
    [ "$rc" -eq 137 ] || fail "repair: step $k of $total was not reached (exit $rc)"
    if ! cmp -s "$root/work/$log" "$root/damaged.DAT"; then
        [ "$(sqlite3 "$root/work/$log" "PRAGMA integrity_check" 2>&1)" = ok ] ||
            fail "repair, killed at step $k: the log is neither the damaged file nor a sound one"
        check "repair, killed at step $k: the break" "$(verified "$root/ref")" "$(verified "$root/work")"
    fi
    for file in "$root"/work/HeadM.DAT "$root"/work/QPNdata/*.DAT; do
        [ "$file" = "$root/work/$log" ] && continue
        cmp -s "$file" "$root/reg/${file#"$root"/work/}" || fail "repair, killed at step $k: $file changed"
    done
    "$qpn" --base "$root/work" repair >/dev/null 2>&1 || fail "repair after a kill at $k"
    check "repair, killed at step $k, run again: the break" "$(verified "$root/ref")" "$(verified "$root/work")"
    k=$((k + 1))
done
echo "repair: $total kill points" >&2

[ "$failures" -eq 0 ] || exit 1
echo "ok"
