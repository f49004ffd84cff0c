#!/bin/sh
# repair, backup and convert from the command line: messages, exit status, the copy.
qpn=$1
. "$(dirname "$0")/testlib.sh"

base=$root/APP
mkdir -p "$base"
"$qpn" --base "$base" init >/dev/null || fail "init failed"
"$qpn" --base "$base" sql "INSERT INTO daicyoA (ID, 品名) VALUES (1, '机')" || fail "insert failed"

check "repair" "データ修復及びインデックスの再構築が終わりました。" "$("$qpn" --base "$base" repair)"
check "repair again keeps the rows" "ID,品名
1,机" "$("$qpn" --base "$base" sql "SELECT ID, 品名 FROM daicyoA")"

# A backup lands in DEST/<date and time>/APP and reads back the same.
out=$("$qpn" --base "$base" backup "$root/bk") || fail "backup failed: $out"
case "$out" in
"$root"/bk/*年*月*日*時*分) ;;
*) fail "backup destination: $out" ;;
esac
check "copied rows" "ID,品名
1,机" "$("$qpn" --base "$out/APP" sql "SELECT ID, 品名 FROM daicyoA")"
check "overwrite" "$root/over" "$("$qpn" --base "$base" backup "$root/over" --overwrite)"
"$qpn" --base "$base" backup "$root/over" --overwrite >/dev/null || fail "second overwrite failed"
"$qpn" --base "$base" backup "" >/dev/null 2>&1 && fail "empty destination accepted"
touch "$root/file"
err=$("$qpn" --base "$base" backup "$root/file/bk" 2>&1 >/dev/null) && fail "unwritable destination accepted"
case "$err" in
データパス名が間違っていますので、バックアップコピーが出来ませんでした。*) ;;
*) fail "unwritable destination message: $err" ;;
esac

# A repair that cannot reach a table says which and exits 1.
rm "$base/QPNdata/kamoku.DAT"
out=$("$qpn" --base "$base" repair) && fail "repair without kamoku succeeded"
case "$out" in
*"kamoku.DAT（修復）"*) ;;
*) fail "repair message: $out" ;;
esac

"$qpn" --base "$base" convert "$root/none" >/dev/null 2>&1 && fail "convert without an old installation succeeded"

[ "$failures" -eq 0 ] || exit 1
echo "ok"
