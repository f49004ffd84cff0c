#!/bin/sh
# qpn report change-log: the log of a register to PDF, workbook and pictures,
# selected by local days, with the whole log's count and last hash, each file
# on the record before it is written; the refusals of a bad period (2) and of
# a missing register (1, no file left).
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
mkdir -p "$base"
"$qpn" --base "$base" report change-log --pdf "$root/none.pdf" >/dev/null 2>&1
check "no register" 1 $?
[ -e "$root/none.pdf" ] && fail "a file was left without a register"

"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格) VALUES (12, 100, 1, 0, '本館', '2020/04/01', 1, 1000000)" || fail "asset"
"$qpn" --base "$base" sql "UPDATE daicyoA SET 品名 = '新館' WHERE ID = 12" || fail "asset name"

"$qpn" --base "$base" log > "$root/log.csv" || fail "qpn log"
count=$(($(wc -l < "$root/log.csv") - 1))
last=$(tail -n 1 "$root/log.csv" | awk -F, '{print $NF}')
first_time=$(sed -n 2p "$root/log.csv" | awk -F, '{print $2}')
today=$(date +%Y/%m/%d)

text() { pdftotext -layout "$1" - 2>/dev/null; }

"$qpn" --base "$base" report change-log --pdf "$root/all.pdf" >/dev/null || fail "the whole log"
text "$root/all.pdf" > "$root/all.txt"
grep -q "変更履歴" "$root/all.txt" || fail "title"
grep -q "テスト福祉会" "$root/all.txt" || fail "corporation name"
grep -q "条件：全件" "$root/all.txt" || fail "selection"
grep -q "新館" "$root/all.txt" || fail "the renamed asset's entry"
grep -q "$first_time" "$root/all.txt" || fail "local times as qpn log prints them ($first_time)"
check "every entry's hash, then as the last hash and in the verification" 3 "$(grep -o "$last" "$root/all.txt" | wc -l)"
grep -q "$count 件の変更履歴を確認しました。" "$root/all.txt" || fail "verification of the whole log"
grep -q "印刷した記録の件数 *$count 件" "$root/all.txt" || fail "printed count"
pdfinfo "$root/all.pdf" | grep -q "842.* x 595.* pts" || fail "A4 landscape"

# A period after today selects nothing; the whole log's count and hash still
# print (the entry of the PDF above among them).
last=$("$qpn" --base "$base" log | tail -n 1 | awk -F, '{print $NF}')
"$qpn" --base "$base" report change-log --from 2099/01/01 --pdf "$root/none-selected.pdf" >/dev/null || fail "empty period"
text "$root/none-selected.pdf" > "$root/none.txt"
grep -q "印刷した記録の件数 *0 *件" "$root/none.txt" || fail "nothing printed"
grep -q "変更履歴全体の件数 *$((count + 1)) 件" "$root/none.txt" || fail "whole count"
grep -q "$last" "$root/none.txt" || fail "last hash"
grep -q "条件：期間 2099/01/01" "$root/none.txt" || fail "period shown"
"$qpn" --base "$base" report change-log --from "$today" --to "$today" --pdf "$root/today.pdf" >/dev/null || fail "today"
text "$root/today.pdf" > "$root/today.txt"
# Each file written before it is on the record: the two PDFs above.
grep -q "印刷した記録の件数 *$((count + 2)) 件" "$root/today.txt" || fail "today holds every entry"

"$qpn" --base "$base" report change-log --xlsx "$root/log.xlsx" >/dev/null || fail "workbook"
unzip -p "$root/log.xlsx" xl/sharedStrings.xml | grep -q "$last" || fail "workbook holds the last hash"
"$qpn" --base "$base" report change-log --png "$root/pages" >/dev/null || fail "pictures"
[ -f "$root/pages/page-001.png" ] || fail "first page picture"

for bad in "--from 2025/02/30" "--to 25/04/01" "--from 2025/05/01 --to 2025/04/30"; do
    # shellcheck disable=SC2086
    "$qpn" --base "$base" report change-log $bad --pdf "$root/bad.pdf" >/dev/null 2>"$root/err.txt"
    check "refused: $bad" 2 $?
    [ -e "$root/bad.pdf" ] && fail "a file was left for $bad"
done
grep -q "期間の終わりが始まりより前になっています。" "$root/err.txt" || fail "the reversed period's message"

# Each file written leaves one entry naming it; a refused command none.
"$qpn" --base "$base" log | tail -n +$((count + 2)) | cut -d, -f5,8,10 > "$root/files.csv"
check "the entries of the files written" "qpn report,PDF出力,$root/all.pdf
qpn report,PDF出力,$root/none-selected.pdf
qpn report,PDF出力,$root/today.pdf
qpn report,エクセル出力,$root/log.xlsx
qpn report,PNG出力,$root/pages" "$(cat "$root/files.csv")"
"$qpn" --base "$base" log --verify >/dev/null || fail "the chain after the files"

[ "$failures" -eq 0 ]
