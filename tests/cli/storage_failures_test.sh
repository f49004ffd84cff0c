#!/bin/sh
# A full disk, a read-only data folder and a table locked by another program,
# each met by a recalculation and by an import: the command stops with a
# message that names the cause (never an asset's check message), the register
# stays as after its last commit, and the same command succeeds once the cause
# is gone. Then two recalculations at once while a third process reads.
qpn=$1
shim=$2
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

make_register "$root/reg" 80
"$qpn" --base "$root/reg" settings --straight-line-basis 0 --rounding 0 --subsidy-residual 2 >/dev/null \
    || fail "settings failed"
snapshot "$root/reg" "$root/before"
"$qpn" --base "$root/reg" export-csv "$root/out.csv" >/dev/null || fail "export failed"
sed 's/asset /ASSET /' "$root/out.csv" >"$root/in.csv"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" calc --recalculate >/dev/null 2>&1 || fail "reference calc failed"
snapshot "$root/ref" "$root/after-calc"
rm -rf "$root/ref"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" import-csv "$root/in.csv" >/dev/null 2>&1 || fail "reference import failed"
snapshot "$root/ref" "$root/after-import"

# expect_stop NAME WANTED AFTER COMMAND...: run on a fresh copy (the cause set
# up by the caller through the environment or $root/work), then check.
expect_stop() {
    name=$1 wanted=$2 after=$3
    shift 3
    out=$("$@" 2>&1) && fail "$name: succeeded"
    case $out in
    *"$wanted"*) ;;
    *) fail "$name: the message does not say \"$wanted\": $out" ;;
    esac
    case $out in *"のデータを確認してください"*) fail "$name: reported as an asset's data: $out" ;; esac
    [ -n "${held:-}" ] || integrity "$root/work" >"$root/err" || fail "$name: $(cat "$root/err")"
}

# unchanged_then_ok NAME AFTER COMMAND...: the register is as before; the
# command then runs to the state of an uninterrupted run.
unchanged_then_ok() {
    name=$1 after=$2
    shift 2
    snapshot "$root/work" "$root/now" || fail "$name: the register does not open"
    mixed=$(same_side "$root/now" "$root/before") || fail "$name: assets changed: $(echo $mixed | cut -c1-80)"
    "$qpn" --base "$root/work" "$@" >/dev/null 2>&1 || fail "$name: the command fails afterwards"
    snapshot "$root/work" "$root/again"
    for part in A B; do
        cmp -s "$root/again.$part" "$after.$part" || fail "$name: afterwards $part differs"
    done
}

fresh() {
    rm -rf "$root/work"
    cp -a "$root/reg" "$root/work"
}

# A full disk: writes fail after a few pages, or at the commit.
for bytes in 4096 40000 200000; do
    fresh
    QPN_FULL_AFTER=$bytes LD_PRELOAD=$shim expect_stop "calc, disk full after $bytes bytes" \
        "ディスクの空き容量が足りない" "$root/after-calc" "$qpn" --base "$root/work" calc --recalculate
    unchanged_then_ok "calc, disk full after $bytes bytes" "$root/after-calc" calc --recalculate
    fresh
    QPN_FULL_AFTER=$bytes LD_PRELOAD=$shim expect_stop "import, disk full after $bytes bytes" \
        "ディスクの空き容量が足りない" "$root/after-import" "$qpn" --base "$root/work" import-csv "$root/in.csv"
    snapshot "$root/work" "$root/now"
    for part in B H; do cp "$root/before.$part" "$root/loaded.$part"; done
    sed 's/asset /ASSET /' "$root/before.A" >"$root/loaded.A"
    mixed=$(same_side "$root/now" "$root/before" "$root/loaded") || fail "import, disk full: assets changed: $mixed"
done

# A data folder that cannot be written.
fresh
QPN_READONLY_DIR=$root/work/QPNdata LD_PRELOAD=$shim expect_stop "calc, read-only folder" \
    "フォルダに書き込めない" "$root/after-calc" "$qpn" --base "$root/work" calc --recalculate
case $out in *"$root/work/QPNdata"*) ;; *) fail "calc, read-only folder: the folder is not named: $out" ;; esac
unchanged_then_ok "calc, read-only folder" "$root/after-calc" calc --recalculate
fresh
QPN_READONLY_DIR=$root/work/QPNdata LD_PRELOAD=$shim expect_stop "import, read-only folder" \
    "フォルダに書き込めない" "$root/after-import" "$qpn" --base "$root/work" import-csv "$root/in.csv"
unchanged_then_ok "import, read-only folder" "$root/after-import" import-csv "$root/in.csv"

# The year table locked by another program for longer than a session waits.
hold_lock() {
    (echo "BEGIN EXCLUSIVE; DELETE FROM daicyoB WHERE ID = 1;"; sleep 4; echo "ROLLBACK;") \
        | sqlite3 "$root/work/QPNdata/daicyoB.DAT" &
    sleep 0.5
}
held=1
fresh
hold_lock
expect_stop "calc, locked table" "他のプログラムで使用中" "$root/after-calc" "$qpn" --base "$root/work" calc --recalculate
case $out in *"daicyoB"*) ;; *) fail "calc, locked table: the table is not named: $out" ;; esac
wait
unchanged_then_ok "calc, locked table" "$root/after-calc" calc --recalculate
fresh
hold_lock
expect_stop "import, locked table" "他のプログラムで使用中" "$root/after-import" "$qpn" --base "$root/work" import-csv "$root/in.csv"
wait
snapshot "$root/work" "$root/now"
mixed=$(same_side "$root/now" "$root/before" "$root/loaded") || fail "import, locked table: assets changed: $mixed"
integrity "$root/work" >"$root/err" || fail "import, locked table: $(cat "$root/err")"
held=

# Two recalculations at once while a third process reads: each either
# finishes or stops saying the register is in use; the register ends as one
# whole recalculation leaves it.
fresh
"$qpn" --base "$root/work" calc --recalculate >"$root/one" 2>&1 &
one=$!
"$qpn" --base "$root/work" calc --recalculate >"$root/two" 2>&1 &
two=$!
readers=0
while kill -0 "$one" 2>/dev/null || kill -0 "$two" 2>/dev/null; do
    "$qpn" --base "$root/work" sql "SELECT COUNT(*) AS N FROM daicyoB" >/dev/null 2>"$root/err" \
        || grep -q "使用中\|in use" "$root/err" || fail "reader: $(cat "$root/err")"
    readers=$((readers + 1))
done
wait "$one"
rc1=$?
wait "$two"
rc2=$?
[ "$rc1" -eq 0 ] || [ "$rc2" -eq 0 ] || fail "two writers: neither finished: $(cat "$root/one" "$root/two")"
for rc_out in "$rc1:$root/one" "$rc2:$root/two"; do
    rc=${rc_out%%:*} file=${rc_out#*:}
    [ "$rc" -eq 0 ] || grep -q "使用中\|in use by another user" "$file" || fail "two writers: a loser says: $(cat "$file")"
done
integrity "$root/work" >"$root/err" || fail "two writers: $(cat "$root/err")"
snapshot "$root/work" "$root/now"
for part in A B; do
    cmp -s "$root/now.$part" "$root/after-calc.$part" || fail "two writers: $part differs from one whole run"
done

[ "$failures" -eq 0 ] || exit 1
echo "ok"
