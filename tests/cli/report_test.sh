#!/bin/sh
# qpn report: each report to PDF, pictures and workbook; the exit status of a
# bad command line (2) and of a failure (1, no file left).
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
mkdir -p "$base"
"$qpn" --base "$base" report disposed --pdf "$root/none.pdf" >/dev/null 2>&1
check "no register" 1 $?
[ -e "$root/none.pdf" ] && fail "a file was left without a register"

"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
"$qpn" --base "$base" sql --header-table "UPDATE HeadM SET KisyuDate = '2025/04/01', KimatuDate = '2026/03/31'" || fail "header"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格, 期首簿価, 期末簿価) VALUES (1, 100, 1, 0, '本館', '2020/04/01', 1, 1000000, 800000, 700000)" || fail "asset 1"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格, 期首簿価, 期末簿価) VALUES (2, 100, 2, 0, '別館', '2021/04/01', 1, 500000, 400000, 350000)" || fail "asset 2"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 廃棄日, 数量, 購入価格) VALUES (3, 100, 1, 0, '旧倉庫', '2000/04/01', '2010/04/01', 1, 90000)" || fail "asset 3"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格) VALUES (4, 100, 1, 3, '事務机', '2022/04/01', 2, 30000)" || fail "asset 4"

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

"$qpn" --base "$base" report asset-list --style 0 --pdf "$root/style0.pdf" >/dev/null || fail "style 0"
check "style 0, a page per department" 2 "$(pages "$root/style0.pdf")"
pdftotext "$root/style0.pdf" - | grep -q "本館" || fail "style 0 text"
pdfinfo "$root/style0.pdf" | grep -q "595.* x 842.* pts" || fail "style 0 is A4 portrait"
"$qpn" --base "$base" report asset-list --style 0 --page-break no --order number --pdf "$root/style0b.pdf" >/dev/null || fail "style 0 without breaks"
check "style 0 without page breaks" 1 "$(pages "$root/style0b.pdf")"
"$qpn" --base "$base" report asset-list --style 2 --pdf "$root/style2.pdf" >/dev/null || fail "style 2"
pdfinfo "$root/style2.pdf" | grep -q "842.* x 595.* pts" || fail "style 2 is A4 landscape"
"$qpn" --base "$base" report asset-list --style 3 --png "$root/style3" >/dev/null || fail "style 3"
check "pictures" "page-001.png page-002.png" "$(ls "$root/style3" | tr '\n' ' ' | sed 's/ $//')"
"$qpn" --base "$base" report asset-list --style 1 --xlsx "$root/style1.xlsx" >/dev/null || fail "style 1 workbook"
unzip -p "$root/style1.xlsx" xl/sharedStrings.xml | grep -q "固 定 資 産 管 理 台 帳" || fail "workbook title"
"$qpn" --base "$base" report asset-list --style 4 --xlsx "$root/style4.xlsx" >/dev/null || fail "style 4"
unzip -p "$root/style4.xlsx" xl/worksheets/sheet1.xml | grep -q 'dimension ref="A1:BA3"' || fail "style 4 has 53 columns and 2 assets"

"$qpn" --base "$base" report disposed --pdf "$root/disposed.pdf" >/dev/null || fail "disposed"
pdftotext "$root/disposed.pdf" - | grep -q "旧倉庫" || fail "disposed text"
"$qpn" --base "$base" report consumables --pdf "$root/consumables.pdf" >/dev/null || fail "consumables"
pdftotext "$root/consumables.pdf" - | grep -q "事務机" || fail "consumables text"

"$qpn" --base "$base" report asset-list --style 4 --pdf "$root/bad.pdf" >/dev/null 2>&1
check "style 4 takes only --xlsx" 2 $?
"$qpn" --base "$base" report asset-list --style 9 --pdf "$root/bad.pdf" >/dev/null 2>&1
check "unknown style" 2 $?
"$qpn" --base "$base" report asset-list --pdf "$root/bad.pdf" >/dev/null 2>&1
check "missing style" 2 $?
"$qpn" --base "$base" report nothing --pdf "$root/bad.pdf" >/dev/null 2>&1
check "unknown report" 2 $?
"$qpn" --base "$base" report disposed --pdf "$root/a.pdf" --png "$root/b" >/dev/null 2>&1
check "two outputs" 2 $?
[ -e "$root/bad.pdf" ] && fail "a file was left by a refused command line"
"$qpn" --base "$base" report disposed --pdf "$root/no/such/folder/x.pdf" >/dev/null 2>&1
check "unwritable file" 1 $?
"$qpn" report --help | grep -q "asset-list --style 0|1|2|3|4" || fail "help names the reports"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
