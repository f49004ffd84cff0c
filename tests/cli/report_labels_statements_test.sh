#!/bin/sh
# qpn report labels and the two statements (asset-list styles 5 and 6):
# pages, the calibration outline, the location refresh and refused options.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
mkdir -p "$base"
"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
"$qpn" --base "$base" sql --header-table "UPDATE HeadM SET KisyuDate = '2025/04/01', KimatuDate = '2026/03/31'" || fail "header"
"$qpn" --base "$base" sql "INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (1, '本園')" || fail "location 1"
"$qpn" --base "$base" sql "INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (2, '分園')" || fail "location 2"
"$qpn" --base "$base" sql "UPDATE Bumon SET kyoten_ID = 1" || fail "departments"
i=1
while [ $i -le 13 ]; do
  "$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 数量, 購入価格, 期首簿価, 期末簿価) VALUES ($i, 100, 1, 0, '備品$i', '2020/04/01', 1, 100000, 80000, 70000)" || fail "asset $i"
  i=$((i + 1))
done
"$qpn" --base "$base" sql "UPDATE daicyoA SET 数量 = 3 WHERE ID = 13" || fail "quantity"

pages() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p'; }

"$qpn" --base "$base" report labels --sheet 28311 --pdf "$root/none.pdf" >/dev/null || fail "labels 0 to 0"
check "the initial range prints an empty page" 1 "$(pages "$root/none.pdf")"
"$qpn" --base "$base" report labels --sheet 28311 --from 1 --to 13 --top 5 --left -3 --pdf "$root/l2.pdf" >/dev/null || fail "labels 28311"
check "15 labels on the 2 x 6 sheet" 2 "$(pages "$root/l2.pdf")"
pdftotext "$root/l2.pdf" - | grep -q "［ *3 *］" || fail "the third item of asset 13"
"$qpn" --base "$base" report labels --sheet 72230 --from 1 --to 13 --pdf "$root/l3.pdf" >/dev/null || fail "labels 72230"
check "15 labels on the 3 x 10 sheet" 1 "$(pages "$root/l3.pdf")"
"$qpn" --base "$base" report labels --sheet 72230 --outline --top 2 --png "$root/outline" >/dev/null || fail "outline"
check "the outline is one sheet" "page-001.png" "$(ls "$root/outline")"
"$qpn" --base "$base" report labels --sheet 12345 --pdf "$root/bad.pdf" >/dev/null 2>&1
check "unknown sheet" 2 $?
"$qpn" --base "$base" report labels --sheet 28311 --top 1.5 --pdf "$root/bad.pdf" >/dev/null 2>&1
check "an adjustment that is no whole number" 2 $?
[ -e "$root/bad.pdf" ] && fail "a file was left by a refused command line"

"$qpn" --base "$base" report asset-list --style 5 --pdf "$root/style5.pdf" >/dev/null || fail "style 5"
pdfinfo "$root/style5.pdf" | grep -q "842.* x 595.* pts" || fail "style 5 is A4 landscape"
pdftotext "$root/style5.pdf" - | grep -q "1 */ *1" || fail "style 5 page of pages"
"$qpn" --base "$base" sql "UPDATE Bumon SET kyoten_ID = 2 WHERE ID = 1" || fail "move the department"
"$qpn" --base "$base" report asset-list --style 6 --pdf "$root/style6.pdf" >/dev/null || fail "style 6"
check "style 6, one location" 1 "$(pages "$root/style6.pdf")"
pdftotext "$root/style6.pdf" - | grep -q "分園" || fail "style 6 prints the department's new location"
check "the assets moved with their department" 13 "$("$qpn" --base "$base" sql "SELECT COUNT(*) AS n FROM daicyoA WHERE kyoten_ID = 2" | tail -1)"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
