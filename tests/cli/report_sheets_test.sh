#!/bin/sh
# qpn report ledger, increase, decrease, partial-disposal and summary: their
# options, the stored department choice they read and leave, and refusals.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
"$qpn" --base "$base" sql --header-table "UPDATE HeadM SET KisyuDate = '2025/04/01', KimatuDate = '2026/03/31'" || fail "header"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格, 期首簿価, 期末簿価) VALUES (1, 100, 1, 0, '本館', '2025/04/01', 1, 1000000, 0, 900000)" || fail "asset 1"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格, 期首簿価, 期末簿価) VALUES (2, 100, 2, 0, '別館', '2026/03/31', 1, 500000, 0, 500000)" || fail "asset 2"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 廃棄日, 数量, 購入価格, kin1) VALUES (3, 100, 1, 0, '旧倉庫', '2000/04/01', '2025/06/01', 1, 90000, 90000)" || fail "asset 3"
"$qpn" --base "$base" sql "INSERT INTO daicyoB (ID, Sub, Nendo, 期首残高, 期末残高) VALUES (1, 1, 2025, 1000000, 900000)" || fail "year row"

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

"$qpn" --base "$base" report ledger --pdf "$root/ledger.pdf" >/dev/null || fail "ledger"
check "a sheet per asset" 3 "$(pages "$root/ledger.pdf")"
pdftotext "$root/ledger.pdf" - | grep -q "00001" || fail "ledger number"
"$qpn" --base "$base" report ledger --from 2 --to 2 --years current --pdf "$root/ledger2.pdf" >/dev/null || fail "ledger 2"
check "one sheet" 1 "$(pages "$root/ledger2.pdf")"
"$qpn" --base "$base" report ledger --from x --pdf "$root/bad.pdf" 2>"$root/err" >/dev/null
check "a from that is not a number" 2 $?
grep -q -- "--from x" "$root/err" || fail "the message names the option"
"$qpn" --base "$base" report ledger --to 1.5 --pdf "$root/bad.pdf" >/dev/null 2>&1
check "a to that is not a whole number" 2 $?

"$qpn" --base "$base" report increase --pdf "$root/increase.pdf" >/dev/null || fail "increase"
check "total: departments run on" 1 "$(pages "$root/increase.pdf")"
pdftotext "$root/increase.pdf" - | grep -qx "合" || fail "increase total"
"$qpn" --base "$base" report increase --by-department --pdf "$root/increase2.pdf" >/dev/null || fail "increase by department"
check "a page per department" 2 "$(pages "$root/increase2.pdf")"
pdftotext "$root/increase2.pdf" - | grep -qx "合" && fail "no grand total by department"
"$qpn" --base "$base" sql "INSERT INTO Regist (ID, P1) VALUES (1, 0)" || fail "stored choice"
"$qpn" --base "$base" report increase --pdf "$root/increase3.pdf" >/dev/null || fail "increase, stored choice"
check "the stored choice: by department" 2 "$(pages "$root/increase3.pdf")"
"$qpn" --base "$base" report increase --total --pdf "$root/increase4.pdf" >/dev/null || fail "increase --total"
check "--total overrides the stored choice" 1 "$(pages "$root/increase4.pdf")"
check "the command leaves the stored choice" "0" "$("$qpn" --base "$base" sql "SELECT P1 FROM Regist" | tail -1)"
"$qpn" --base "$base" report increase --total --by-department --pdf "$root/bad.pdf" >/dev/null 2>&1
check "both choices" 2 $?

"$qpn" --base "$base" report decrease --total --pdf "$root/decrease.pdf" >/dev/null || fail "decrease"
pdftotext "$root/decrease.pdf" - | grep -q "旧倉庫" || fail "decrease lists the disposal of the year"
"$qpn" --base "$base" report partial-disposal --xlsx "$root/partial.xlsx" >/dev/null || fail "partial disposal"
"$qpn" --base "$base" report summary --pdf "$root/summary.pdf" >/dev/null || fail "summary"
pdfinfo "$root/summary.pdf" | grep -q "842.* x 595.* pts" || fail "summary is A4 landscape"
pdftotext "$root/summary.pdf" - | grep -q "1,500,000" || fail "summary increase"
[ -e "$base/QPNdata/WTBL1.DAT" ] || fail "the work table stays in the data folder"
[ -e "$root/bad.pdf" ] && fail "a file was left by a refused command line"
"$qpn" report --help | grep -q "ledger \[--from N\]" || fail "help names ledger"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
