#!/bin/sh
# qpn report depreciable-assets / depreciable-summary: the list as CSV (CP932,
# CR LF), a municipality's pages, the lists' boundaries and the command-line mistakes.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
sql() { "$qpn" --base "$base" sql "$1" || fail "sql: $1"; }
# Accounts by name: 構築物 (220) kind 1, 器具及び備品 (250) kind 6, 建物 (210) not declared.
sql "INSERT INTO kyoten (kyotenID, kyotenmei, sityosonmei, sityosonCD) VALUES (1, '本部', '千代田区', '131016')"
sql "UPDATE Bumon SET kyoten_ID = 1"
sql "UPDATE Bumon SET Bsityosonmei = '札幌市', BsityosonCD = '011002' WHERE ID = 2"
sql "UPDATE Bumon SET kyoten_ID = NULL WHERE ID = 3"
add() { sql "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, 品名, 購入日, 廃棄日, 数量, 購入価格, 償却年数) VALUES ($1)"; }
add "1, 250, 1, 1, '複合機', '2019/06/15', NULL, 1, 400000, 5"
add "2, 220, 1, 0, 'フェンス', '2024/01/01', NULL, 1, 1000000, 20"
add "3, 250, 2, 1, 'パソコン', '2024/03/01', NULL, 2, 300000, 4"
add "4, 210, 1, 0, '本館', '2019/06/15', NULL, 1, 9000000, 40"
add "5, 250, 1, 1, '旧コピー機', '2018/04/01', '2024/09/30', 1, 500000, 5"
add "6, 250, 3, 1, '机', '2022/02/01', NULL, 1, 120000, 8"
sql "UPDATE daicyoA SET 非課税 = TRUE, 非課税根拠 = '地方税法第348条第2項第10号の7', 特例率分子 = 2, 特例率分母 = 3 WHERE ID = 1"

"$qpn" --base "$base" report depreciable-assets --year 2025 --csv "$root/all.csv" >/dev/null 2>"$root/err" || fail "all to CSV"
grep -q "市町村未設定" "$root/err" || fail "the warning for an asset without a municipality"
od -c "$root/all.csv" | head -1 | grep -q . || fail "empty CSV"
[ "$(head -c 200 "$root/all.csv" | od -An -c | tr -d ' \n' | grep -c '\\r\\n')" = 1 ] || fail "CR LF"
iconv -f CP932 -t UTF-8 "$root/all.csv" | tr -d '\r' >"$root/all.txt" || fail "CP932"
cat >"$root/expected" <<'CSV'
資産の種類,資産コード,資産の名称等,数量,取得年月,取得価額,耐用年数,減価残存率,価額,課税標準の特例率,課税標準額,増加事由,減少の事由,全部一部,市町村コード,摘要
6,3,"パソコン",2,2024/03,300000,4,0.781,234300,1,234300,1,,,011002,""
1,2,"フェンス",1,2023/12,1000000,20,0.891,841995,1,841995,1,,,131016,""
6,1,"複合機",1,2019/06,400000,5,0.631,32610,2/3,0,1,,,131016,"非課税 地方税法第348条第2項第10号の7"
6,6,"机",1,2022/02,120000,8,0.750,59062,1,59062,1,,,,""
CSV
diff "$root/expected" "$root/all.txt" >&2 || fail "the 全資産用 rows"

"$qpn" --base "$base" report depreciable-assets --year 2025 --list decrease --municipality 131016 --csv "$root/dec.csv" >/dev/null || fail "decrease"
check "decrease list" '6,5,"旧コピー機",1,2018/04,500000,5,,,,,,4,全部,131016,""' "$(iconv -f CP932 -t UTF-8 "$root/dec.csv" | tr -d '\r' | sed -n 2p)"
"$qpn" --base "$base" report depreciable-assets --year 2025 --list increase --csv "$root/inc.csv" >/dev/null 2>&1 || fail "increase"
check "increase list" "3" "$(iconv -f CP932 -t UTF-8 "$root/inc.csv" | tr -d '\r' | sed 1d | cut -d, -f2 | tr '\n' ' ' | sed 's/ $//')"

"$qpn" --base "$base" report depreciable-assets --year 2025 --pdf "$root/all.pdf" >/dev/null 2>&1 || fail "all to PDF"
pdfinfo "$root/all.pdf" | grep -q "842.* x 595.* pts" || fail "the list is A4 landscape"
check "a municipality per page run" 3 "$(pdfinfo "$root/all.pdf" | sed -n 's/^Pages: *//p')"
"$qpn" --base "$base" report depreciable-summary --year 2025 --municipality 131016 --pdf "$root/sum.pdf" >/dev/null || fail "summary"
pdftotext -layout "$root/sum.pdf" - | grep -q "千代田区" || fail "summary municipality"
pdftotext -layout "$root/sum.pdf" - | grep -q "免税点" || fail "summary exemption note"
"$qpn" --base "$base" report depreciable-summary --year 2025 --xlsx "$root/sum.xlsx" >/dev/null 2>&1 || fail "summary workbook"

# A CSV import that replaces the assets keeps their settings for the return.
"$qpn" --base "$base" export-csv "$root/assets.csv" >/dev/null || fail "export"
"$qpn" --base "$base" import-csv "$root/assets.csv" >/dev/null 2>&1 || fail "import"
check "settings after an import" "1,True,地方税法第348条第2項第10号の7,2,3" \
    "$("$qpn" --base "$base" sql "SELECT ID, 非課税, 非課税根拠, 特例率分子, 特例率分母 FROM daicyoA WHERE ID = 1" | sed -n 2p)"

"$qpn" --base "$base" report depreciable-assets --year 1989 --csv "$root/x.csv" >/dev/null 2>"$root/err"
check "year out of range" 2 $?
grep -q -- "--year" "$root/err" || fail "the message names --year"
"$qpn" --base "$base" report depreciable-assets --year 2025 --municipality 999999 --csv "$root/x.csv" >/dev/null 2>"$root/err"
check "unknown municipality" 2 $?
grep -q -- "--municipality" "$root/err" || fail "the message names --municipality"
[ -e "$root/x.csv" ] && fail "a file was left after a mistake"
"$qpn" --base "$base" report disposed --csv "$root/x.csv" >/dev/null 2>&1
check "--csv only where offered" 2 $?

# --file keeps the year as printed: it prints so after the assets change, a
# second --file with the same rows is accepted, with other rows it is refused
# (exit 1, the output still written from what was filed), and the next year's
# イ comes from it.
"$qpn" --base "$base" report depreciable-assets --year 2025 --csv "$root/filed.csv" --file >"$root/out" 2>/dev/null \
    || fail "--file"
grep -q "2025年度を申告済みにしました。" "$root/out" || fail "--file says so: $(cat "$root/out")"
"$qpn" --base "$base" sql "UPDATE daicyoA SET 購入価格 = 700000 WHERE ID = 1" || fail "a changed price"
"$qpn" --base "$base" report depreciable-assets --year 2025 --csv "$root/again.csv" >/dev/null 2>&1 || fail "filed again"
cmp -s "$root/filed.csv" "$root/again.csv" || fail "a filed year prints as filed"
"$qpn" --base "$base" report depreciable-assets --year 2025 --csv "$root/again.csv" --file >/dev/null 2>"$root/err"
check "--file over other rows" 1 $?
grep -q "2025年度は申告済みです。" "$root/err" || fail "the refusal names the year: $(cat "$root/err")"
cmp -s "$root/filed.csv" "$root/again.csv" || fail "the refused run still wrote what was filed"
"$qpn" --base "$base" sql "UPDATE daicyoA SET 購入価格 = 400000 WHERE ID = 1" || fail "the price back"
"$qpn" --base "$base" report depreciable-assets --year 2025 --pdf "$root/again.pdf" --file >"$root/out" 2>/dev/null
check "--file over the same rows" 0 $?
grep -q "2025年度は申告済みです" "$root/out" || fail "--file over the same rows says so"
"$qpn" --base "$base" sql "UPDATE daicyoA SET 購入価格 = 900000 WHERE ID = 6" || fail "a changed price"
"$qpn" --base "$base" report depreciable-summary --year 2026 --pdf "$root/sum26.pdf" >/dev/null 2>&1 || fail "summary 2026"
# 全資産用 2025 filed 複合機 400 000 + フェンス 1 000 000 in 千代田区; 机 filed at 120 000 with no municipality.
pdftotext -layout "$root/sum26.pdf" - >"$root/sum26.txt"
grep "^ *構築物" "$root/sum26.txt" | grep -q "1,000,000" || fail "イ of フェンス from the filed year"
grep -q "120,000" "$root/sum26.txt" || fail "イ of 机 as filed"
grep -q "900,000" "$root/sum26.txt" && fail "イ of 机 as changed since"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
