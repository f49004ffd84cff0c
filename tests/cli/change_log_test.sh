#!/bin/sh
# The change log through qpn: what a recalculation, an edit, a backup and an
# export leave in it, `qpn log` and its filters, the refusal of statements
# that write it, tampering found by --verify and by a filed anchor, and two
# processes writing at once without forking the chain.
qpn=$1
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

reg=$root/reg
make_register "$reg" 30
header='番号,日時,利用者,端末,操作,テーブル,キー,項目,変更前,変更後,ハッシュ'
"$qpn" --base "$reg" log >"$root/log.csv" || fail "log failed"
check "header line" "$header" "$(head -1 "$root/log.csv")"
"$qpn" --base "$reg" log --verify >"$root/verify" || fail "a fresh log does not verify"
count=$(($(wc -l <"$root/log.csv") - 1))
last=$(tail -1 "$root/log.csv" | awk -F, '{print $NF}')
check "verify message" "$count 件の変更履歴を確認しました。末尾 $last" "$(cat "$root/verify")"
check "first entry" "開始" "$(sed -n 2p "$root/log.csv" | cut -d, -f8)"
grep -q "^[0-9]*,[0-9/]* [0-9:]*,$(id -un),$(hostname)," "$root/log.csv" || fail "entries name neither the account nor the host"

# A recalculation that changes every asset: one entry per asset plus two.
"$qpn" --base "$reg" settings --rounding 0 --subsidy-residual 2 >/dev/null || fail "settings failed"
before=$("$qpn" --base "$reg" log | wc -l)
"$qpn" --base "$reg" calc --recalculate >/dev/null 2>&1 || fail "calc failed"
"$qpn" --base "$reg" log >"$root/log.csv"
added=$(($(wc -l <"$root/log.csv") - before))
[ "$added" -ge 3 ] && [ "$added" -le 32 ] || fail "a recalculation of 30 assets added $added entries"
check "opening entry" "開始" "$(sed -n "$((before + 1))p" "$root/log.csv" | cut -d, -f5,8 | sed 's/^qpn calc,//')"
check "closing entry" "終了" "$(tail -1 "$root/log.csv" | cut -d, -f8)"

# An edit by qpn sql: one entry with the old and new value; --asset keeps the asset's entries.
"$qpn" --base "$reg" sql "UPDATE daicyoA SET 品名 = '書庫' WHERE ID = 12" || fail "update failed"
check "edit entry" "qpn sql,daicyoA,ID=12,品名,asset 12,書庫" "$(tail -1 "$("$qpn" --base "$reg" log >"$root/l"; echo "$root/l")" | cut -d, -f5-10)"
"$qpn" --base "$reg" log --asset 12 | tail -n +2 | cut -d, -f7 | sort -u >"$root/keys"
grep -qv '^ID=12$' "$root/keys" && fail "--asset 12 keeps other keys: $(cat "$root/keys")"
[ -s "$root/keys" ] || fail "--asset 12 keeps nothing"
today=$(date +%Y/%m/%d)
check "--from today" "$("$qpn" --base "$reg" log | wc -l)" "$("$qpn" --base "$reg" log --from "$today" --to "$today" | wc -l)"
check "--from tomorrow" "1" "$("$qpn" --base "$reg" log --from "$(date -d tomorrow +%Y/%m/%d)" | wc -l)"

# Backups and exports: one entry each, the backup holding its own.
"$qpn" --base "$reg" backup "$root/copy" >/dev/null 2>&1 || fail "backup failed"
copy=$(dirname "$(dirname "$(find "$root/copy" -name Rireki.DAT)")")
"$qpn" --base "$copy" log | tail -1 | grep -q ',バックアップ,' || fail "the backup does not hold its own entry"
"$qpn" --base "$copy" log --verify >/dev/null || fail "the backup's log does not verify"
"$qpn" --base "$reg" export-csv "$root/out.csv" >/dev/null || fail "export failed"
"$qpn" --base "$reg" log | tail -1 | grep -q ",ＣＳＶ出力,,$root/out.csv," || fail "no entry for the export"

# Statements writing the log are refused, however the name is spelt.
before=$("$qpn" --base "$reg" log --verify)
for statement in "DELETE FROM Rireki" "UPDATE rireki SET Ato = 'x'" 'DELETE FROM "Rireki" WHERE No = 1' "DROP TABLE Rireki"; do
    "$qpn" --base "$reg" sql "$statement" 2>"$root/err" && fail "not refused: $statement"
    check "refused: $statement" "変更履歴は変更できません。" "$(cat "$root/err")"
done
check "nothing written by refused statements" "$before" "$("$qpn" --base "$reg" log --verify)"

# Two processes writing at once: numbers stay in step and the chain holds.
for side in 1 2; do
    (for i in 1 2 3 4 5 6 7 8; do
        # A write that meets the other's lock is told so and tried again, as a
        # user would; on a busy machine the other writer may win several times.
        written=""
        for attempt in 1 2 3 4 5 6 7 8 9 10; do
            if "$qpn" --base "$reg" sql "UPDATE daicyoA SET 数量 = $side$i WHERE ID = $side" 2>"$root/err$side"; then
                written=yes
                break
            fi
            sleep 0.$((RANDOM % 5 + 1))
        done
        [ -n "$written" ] || echo "write $side$i failed ten times: $(cat "$root/err$side")" >>"$root/writers"
    done) &
done
wait
[ -e "$root/writers" ] && fail "$(cat "$root/writers")"
"$qpn" --base "$reg" log --verify >/dev/null || fail "two writers forked the chain"
check "entries of two writers" "16" "$("$qpn" --base "$reg" log | grep -c ',qpn sql,daicyoA,ID=[12],数量,[0-9]')"

# Tampering with SQLite's own tool: an edited entry is found at its number;
# a log rewritten from there with its hashes recomputed needs an anchor.
filed=$("$qpn" --base "$reg" log | sed -n 11p | awk -F, '{print $1 ":" $NF}')
cp -a "$reg" "$root/tampered"
sqlite3 "$root/tampered/QPNdata/Rireki.DAT" "DROP TRIGGER qpn_check_update; UPDATE Rireki SET Ato = 'x' WHERE No = 7" ||
    fail "tampering failed"
"$qpn" --base "$root/tampered" log --verify 2>"$root/err" && fail "an edited entry verifies"
check "edited entry found" "変更履歴に不整合があります。番号【7】以降の記録が変更されています。" "$(cat "$root/err")"
"$qpn" --base "$reg" log --verify --anchor "$filed" >/dev/null || fail "a true anchor is refused"
"$qpn" --base "$reg" log --verify --anchor "10:$(printf '%064d' 0)" 2>"$root/err" && fail "a false anchor verifies"
check "false anchor" "変更履歴に不整合があります。番号【10】以降の記録が変更されています。" "$(cat "$root/err")"
rm "$root/tampered/QPNdata/Rireki.DAT"
"$qpn" --base "$root/tampered" log --verify 2>"$root/err" && fail "a deleted log verifies"
grep -q 'Rireki.DATが見つかりません\|Rireki.DAT）が見つかりません' "$root/err" || fail "deleted log: $(cat "$root/err")"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
