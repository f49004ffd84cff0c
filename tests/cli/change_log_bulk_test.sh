#!/bin/sh
# The bulk runs through qpn leave an opening entry with their options in their
# first commit, one entry per asset they change (or the rows they count), and
# a closing entry with their counts in their last commit; a run that stops
# keeps its opening entry and no closing entry, and a run that fails in its one
# transaction leaves nothing.
qpn=$1
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

reg=$root/reg
make_register "$reg" 12

# run_logged COMMAND...: runs the command on the register, keeps its exit
# status in $status and the entries it added in $root/added as
# 操作,テーブル,キー,項目,変更前,変更後 (a key with a comma in quotes).
run_logged() {
    n=$("$qpn" --base "$reg" log | wc -l)
    "$qpn" --base "$reg" "$@" >/dev/null 2>"$root/stderr"
    status=$?
    "$qpn" --base "$reg" log | tail -n +$((n + 1)) | cut -d, -f5- | sed 's/,[0-9a-f]\{64\}$//' >"$root/all"
    # Files the command wrote are on the record too, each on its own entry;
    # the run's entries are the rest.
    grep -E '^[^,]*,,,[^,]*出力,' "$root/all" >"$root/files"
    grep -vE '^[^,]*,,,[^,]*出力,' "$root/all" >"$root/added"
}
files() { wc -l <"$root/files" | tr -d ' '; }
# Its first and last entry, and how many it added.
first() { head -1 "$root/added"; }
last() { tail -1 "$root/added"; }
count() { wc -l <"$root/added" | tr -d ' '; }
closings() { grep -c '^[^,]*,,,終了,' "$root/added"; }

# An import: the load and the recalculation are one run.
"$qpn" --base "$reg" export-csv "$root/out.csv" >/dev/null || fail "export failed"
sed 's/"asset 3"/"ASSET 3"/' "$root/out.csv" >"$root/in.csv"
run_logged import-csv "$root/in.csv"
check "import: status" 0 "$status"
check "import: opening" "qpn import-csv,,,開始,,$root/in.csv" "$(first)"
grep -qx "qpn import-csv,daicyoA,ID=3,品名,asset 3,ASSET 3" "$root/added" || fail "import: the renamed asset: $(cat "$root/added")"
check "import: closing" "qpn import-csv,,,終了,,12 件を取り込み、12 件の資産を計算しました。" "$(last)"
check "import: one closing" 1 "$(closings)"

# An import that fails on a line: one transaction rolled back, nothing logged.
sed 's/"ASSET 3"/"ASSET 3 ASSET 3 ASSET 3 ASSET 3 ASSET 3 ASSET 3 ASSET 3"/' "$root/in.csv" >"$root/bad.csv"
run_logged import-csv "$root/bad.csv"
check "failed import: status" 1 "$status"
check "failed import: entries" 0 "$(count)"

# A batch run that stops at an asset keeps what it committed and no closing.
"$qpn" --base "$reg" sql "UPDATE daicyoA SET 購入日 = NULL WHERE ID = 7" || fail "update failed"
run_logged calc --recalculate
check "stopped calc: status" 1 "$status"
check "stopped calc: opening" "qpn calc,,,開始,,再計算" "$(first)"
check "stopped calc: no closing" 0 "$(closings)"
"$qpn" --base "$reg" sql "UPDATE daicyoA SET 購入日 = '2019/07/01' WHERE ID = 7" || fail "update failed"
run_logged calc --recalculate
check "calc: closing" "qpn calc,,,終了,,12 件の資産を計算しました。" "$(last)"
check "calc: one opening" 1 "$(grep -c '^qpn calc,,,開始,' "$root/added")"

# A repair: its opening and closing entries, nothing changed.
run_logged repair
check "repair: status" 0 "$status"
check "repair: entries" "qpn repair,,,開始,,Bumon.DAT、daicyoA.DAT、daicyoB.DAT、kamoku.DAT、Ukeire.DAT
qpn repair,,,終了,,テーブル 5 件、変わった資産 0 件、できなかった処理 0 件" "$(cat "$root/added")"

# The location refresh of the style-6 statement: the assets moved with their
# department, one entry each; printed again, nothing moves and nothing is logged.
"$qpn" --base "$reg" sql "INSERT INTO kyoten (kyotenID, kyotenmei) VALUES (2, '分園')" || fail "location"
"$qpn" --base "$reg" sql "UPDATE Bumon SET kyoten_ID = 2 WHERE ID = 1" || fail "department"
run_logged report asset-list --style 6 --pdf "$root/style6.pdf"
check "refresh: status" 0 "$status"
check "refresh: opening" "qpn report,,,開始,,所在地の更新" "$(first)"
check "refresh: one entry per asset" 12 "$(grep -c '^qpn report,daicyoA,ID=[0-9]*,kyoten_ID,[0-9]*,2$' "$root/added")"
check "refresh: closing" "qpn report,,,終了,,12 件の資産の所在地を更新しました。" "$(last)"
run_logged report asset-list --style 6 --pdf "$root/style6.pdf"
check "refresh again: entries" 0 "$(count)"
check "refresh again: the PDF on the record" "qpn report,,,PDF出力,,$root/style6.pdf" "$(cat "$root/files")"

# Filing a year: the kept rows counted per municipality, not listed.
"$qpn" --base "$reg" sql "UPDATE daicyoA SET kamoku_ID = 250" || fail "declared accounts"
"$qpn" --base "$reg" sql "UPDATE Bumon SET Bsityosonmei = '千代田区', BsityosonCD = '131016' WHERE ID = 1" ||
    fail "municipality"
"$qpn" --base "$reg" sql "UPDATE daicyoA SET bumon_ID = 2 WHERE ID > 8" || fail "other department"
run_logged report depreciable-assets --year 2025 --csv "$root/2025.csv" --file
check "filing: status" 0 "$status"
rows=$(($(wc -l <"$root/2025.csv") - 1))
kept() { "$qpn" --base "$reg" sql "SELECT COUNT(*) AS n FROM Sinkoku WHERE 年度 = 2025 AND 区分 > 0 AND $1" | tail -1; }
none=$(kept "(市町村コード IS NULL OR 市町村コード = '')")
chiyoda=$(kept "市町村コード = '131016'")
[ "$none" -gt 0 ] && [ "$chiyoda" -gt 0 ] || fail "filing: rows kept: $none and $chiyoda"
check "filing: opening" "qpn report,,,開始,,2025年度 全市町村" "$(first)"
check "filing: rows counted per municipality" "qpn report,Sinkoku,\"年度=2025,市町村コード=\",Sinkoku,0 行,$none 行
qpn report,Sinkoku,\"年度=2025,市町村コード=131016\",Sinkoku,0 行,$chiyoda 行" "$(sed -n 2,3p "$root/added")"
last | grep -q "^qpn report,,,終了,,全資産用 $rows 行、増加資産用 0 行、減少資産用 0 行、前年度 [0-9]* 行$" ||
    fail "filing: closing: $(last)"
check "filing: entries" 4 "$(count)"
check "filing: the CSV on the record" "qpn report,,,ＣＳＶ出力,,$root/2025.csv" "$(cat "$root/files")"
# Filed again after a change: the rows it had before on the left.
"$qpn" --base "$reg" sql "UPDATE daicyoA SET bumon_ID = 1 WHERE ID = 12" || fail "move an asset"
run_logged report depreciable-assets --year 2025 --csv "$root/2025.csv" --file
check "refiling refused on the command line: status" 1 "$status"
check "refiling refused: entries" 0 "$(count)"
"$qpn" --base "$reg" log --verify >/dev/null || fail "the chain does not verify after the bulk runs"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
