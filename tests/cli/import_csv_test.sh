#!/bin/sh
# qpn import-csv against malformed files, each a few lines written here: the
# exit status, a fragment of the message, and a register left exactly as it
# was. Then the files that do import: a UTF-8 file with its byte-order mark,
# a memo over two lines, and a recalculation that stops after the import.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/reg
mkdir -p "$base"
"$qpn" --base "$base" init --name "テスト福祉会" >/dev/null || fail "init failed"
"$qpn" --base "$base" settings --fiscal-start 2025/04/01 >/dev/null || fail "settings failed"

header='固定資産番号,品名,数量,使用開始年月日,取得価格,国補積立金等,部門コード,資産科目コード,購入先コード,償却方法,初年度償却,法定耐用年数,償却残存率,残存簿価,廃棄日,備考,期首簿価,国補期首簿価,区分１,区分２,区分３,管理番号'
# A valid line: asset number, name, then optionally price, method, residual rate, disposal date, life.
asset() { # id name [price] [method] [rate] [disposed] [life] [subsidy]
    echo "$1,\"$2\",1,2020/04/01,${3:-1000000},${8:-0},1,210,1,${4:-0},0,${7:-5},${5:-0},1,${6:-},\"メモ\",,,0,0,0,\"A-$1\""
}
# Writes the header and the given lines as CP932 with CR LF.
csv() { # file lines...
    f=$1; shift
    { printf '%s\r\n' "$header"; [ $# -gt 0 ] && printf '%s\r\n' "$@"; } | iconv -f UTF-8 -t CP932 >"$f"
}
snapshot() {
    "$qpn" --base "$base" sql "SELECT * FROM daicyoA ORDER BY ID"
    "$qpn" --base "$base" sql "SELECT * FROM daicyoB ORDER BY ID, Sub"
}

csv "$root/good.csv" "$(asset 1 机)" "$(asset 2 椅子)" "$(asset 3 書庫)"
out=$("$qpn" --base "$base" import-csv "$root/good.csv" 2>&1) || fail "good import failed: $out"
case $out in *"3 件の資産を計算しました。"*) ;; *) fail "good import said: $out" ;; esac
before=$(snapshot)

# name | exit status | message fragment, for the file $root/<name>.csv written below.
f=$root/case.csv
expect() { # name status fragment
    out=$("$qpn" --base "$base" import-csv "$f" 2>&1)
    status=$?
    check "$1: exit status" "$2" "$status"
    case $out in *"$3"*) ;; *) fail "$1: message lacks '$3': $out" ;; esac
    check "$1: register unchanged" "$before" "$(snapshot)"
}

csv "$f" "$(asset 1 机)" '2,椅子,1,2020/04/01,1000000,0,1,210,1,0,0,5,0,1,,"memo,,,0,0,0,A-2' '3,書庫,1,2020/04/01,1000000,0,1,210,1,0,0,5,0,1,,,,,0,0,0,A-3'
expect "quote open to the end of the file" 1 "ＣＳＶファイルの3行目で始まる項目の引用符（\"）が閉じられていません。"
csv "$f" "$(asset 1 机)" '2,"椅子",1,2020/04/01,1000000,0,1,210,1,0,0,5,0,1,,"memo,,,0,0,0,0' "$(asset 3 書庫)"
expect "quote closed lines later" 1 "ＣＳＶファイルの3行目で始まる項目の引用符（\"）が閉じられていません。"
csv "$f" "$(asset 1.9 机)"
expect "fractional key 1.9" 1 "ＣＳＶファイルの2行目、1列目（ID）を取り込めません。"
csv "$f" "$(asset 10.5 机)"
expect "fractional key 10.5" 1 "「10.5」は整数ではありません。"
csv "$f" "$(asset 4 机 1000000 0 0 '' 5 0 | sed 's/,210,/,99999999999,/')"
expect "code out of range" 1 "「99999999999」は-2147483648から2147483647までの範囲にありません。"
csv "$f" "$(asset 4 机 -100000)"
expect "negative price" 1 "（購入価格）を取り込めません。"
csv "$f" "$(asset 4 机 100000 0 0 '' 5 200000)"
expect "subsidy above the price" 1 "国庫補助金の額が購入価格を超えていますので、確認してください。"
csv "$f" "$(asset 4 机 100000 99)"
expect "method 99" 1 "【減価償却の方法】が正しい値ではありませんので、確認してください。"
csv "$f" "$(asset 4 机 100000 0 0 2019/04/01)"
expect "disposed before bought" 1 "廃棄日が購入日より前になっていますので、確認してください。"
csv "$f" "$(asset 0 机)"
expect "registration number 0" 1 "登録番号は１以上の番号で入力してください。"
csv "$f" "$(asset -5 机)"
expect "registration number -5" 1 "登録番号は１以上の番号で入力してください。"
csv "$f" "$(asset 4 机 100000 0 2.5)"
expect "residual rate 2.5" 1 "【償却残存率】が正しい値ではありませんので、確認してください。"
{ printf '%s\r\n' "$header" | iconv -f UTF-8 -t CP932; printf '4,"a\000b",1,2020/04/01,100000,0,1,210,1,0,0,5,0,1,,,,,0,0,0,""\r\n'; } >"$f"
expect "NUL inside quotes" 1 "【品名】に使えない制御文字が含まれていますので、確認してください。"
printf '%s\r\n' "$header" "$(asset 4 机)" | iconv -f UTF-8 -t UTF-16 >"$f"
expect "UTF-16" 1 "このファイルは UTF-16 で保存されています。Shift-JIS（CSV）または UTF-8 で保存し直してください。"
case $out in *"行目"*) fail "UTF-16: a line was named: $out" ;; esac
printf '%s\r\n' "$header" "$(asset 4 机)" | iconv -f UTF-8 -t UTF-16LE >"$f"
expect "UTF-16 without its mark" 1 "UTF-16 で保存されています。"
: >"$f"
expect "empty file" 0 "取り込むデータがありません。"
csv "$f"
expect "header only" 0 "取り込むデータがありません。"
case $out in *"計算しました"*) fail "header only recalculated: $out" ;; esac

# Refused before this work and still refused.
{ printf '%s\r\n' "$header" | iconv -f UTF-8 -t CP932; printf '4,"\377\377",1,2020/04/01,100000,0,1,210,1,0,0,5,0,1,,,,,0,0,0,""\r\n'; } >"$f"
expect "bytes that are no CP932" 1 "ＣＳＶファイルの2行目"
csv "$f" "$(asset 4 机)$(seq -s, 1 1000 | sed 's/^/,/')"
expect "1 002 items" 1 "項目が1001を超えています。"
csv "$f" "$(asset 4 "$(printf '机%.0s' $(seq 1 200))")"
expect "over-long name" 1 "（品名）を取り込めません。"
csv "$f" "$(asset 4 机 abc)"
expect "no number" 1 "（購入価格）を取り込めません。"
csv "$f" "$(asset 4 机 | sed 's|2020/04/01|2020/02/30|')"
expect "impossible date" 1 "（購入日）を取り込めません。"
csv "$f" "$(asset 1 新しい名前)" "$(asset 5 机 -1)"
expect "bad third line rolls back the second" 1 "ＣＳＶファイルの3行目"

# What imports: UTF-8 after a byte-order mark, a memo over two lines.
{ printf '\357\273\277'; printf '%s\r\n' "$header" "$(asset 4 ①㈱机)" '5,"椅子",1,2020/04/01,100000,0,1,210,1,0,0,5,0,1,,"一行目' '二行目",,,0,0,0,"A-5"'; } >"$f"
out=$("$qpn" --base "$base" import-csv "$f" 2>&1) || fail "UTF-8 import failed: $out"
check "UTF-8 names" "品名
①㈱机
椅子" "$("$qpn" --base "$base" sql "SELECT 品名 FROM daicyoA WHERE ID >= 4 ORDER BY ID")"
check "memo over two lines" "2" "$("$qpn" --base "$base" sql "SELECT bikou FROM daicyoA WHERE ID = 5" | tail -n +2 | tr -d '"' | grep -c 行目)"

# A recalculation that stops after the import: the import stays, exit status 1.
csv "$f" "$(asset 2 机 100000 0 0 '' 0)"
out=$("$qpn" --base "$base" import-csv "$f" 2>&1) && fail "a stopped recalculation exited 0"
case $out in *"法定耐用年数がありませんので、確認してください。登録番号【2】"*"取り込んだデータは登録されましたが、登録番号【2】以降の資産は計算されていません。確認してから一括更新計算を実行してください。"*) ;;
    *) fail "stopped recalculation said: $out" ;; esac
check "import kept" "0" "$("$qpn" --base "$base" sql "SELECT 償却年数 FROM daicyoA WHERE ID = 2" | tail -n 1)"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
