#!/bin/sh
# A register survives a kill at any durable step of a commit: qpn is killed
# before each fsync/fdatasync and each journal deletion of a recalculation, an
# import, a settings change and a stopped run's clean-up; the register then
# opens through qpn, every table passes SQLite's check, each asset is wholly
# from before or after the interrupted transaction, the change log's chain
# holds and a register changed by the command has its entries, a bulk run
# whose last changes landed has its closing entry and a closing entry never
# lands without them, and running the command again gives the state of an
# uninterrupted run.
qpn=$1
shim=$2
whole=
closes=
. "$(dirname "$0")/testlib.sh"
. "$(dirname "$0")/registerlib.sh"

# whole_side NOW SIDE...: the whole register (rows, year rows, header) of NOW
# equals one of the SIDE snapshots.
whole_side() {
    now=$1
    shift
    for side in "$@"; do
        cmp -s "$now.A" "$side.A" && cmp -s "$now.B" "$side.B" && cmp -s "$now.H" "$side.H" && return 0
    done
    return 1
}

# kill_each_step NAME PRISTINE AFTER "SIDES" COMMAND...
# With whole set, the register must be wholly one of the sides, not only
# each asset. With closes set, the command is a bulk run that completes: its
# closing entry (終了) is there exactly when the register is as AFTER; without
# it, the command never leaves one.
kill_each_step() {
    name=$1 pristine=$2 after=$3 sides=$4
    shift 4
    rm -rf "$root/count" "$root/steps"
    cp -a "$pristine" "$root/count"
    QPN_DURABLE_LOG=$root/steps LD_PRELOAD=$shim "$qpn" --base "$root/count" "$@" >/dev/null 2>&1
    total=$(wc -l <"$root/steps")
    logged=$("$qpn" --base "$pristine" log | wc -l)
    first=${sides%% *}
    [ "$total" -ge 4 ] || fail "$name: only $total durable steps"
    k=1
    while [ "$k" -le "$total" ]; do
        rm -rf "$root/work"
        cp -a "$pristine" "$root/work"
        QPN_KILL_AT=$k LD_PRELOAD=$shim "$qpn" --base "$root/work" "$@" >/dev/null 2>&1
        rc=$?
        [ "$rc" -eq 137 ] || fail "$name: step $k of $total was not reached (exit $rc)"
        if ! snapshot "$root/work" "$root/now" 2>"$root/err"; then
            fail "$name, killed at step $k: the register does not open: $(cat "$root/err")"
        else
            integrity "$root/work" >"$root/err" || fail "$name, killed at step $k: $(cat "$root/err")"
            mixed=$(same_side "$root/now" $sides) || fail "$name, killed at step $k: assets mixed: $(echo $mixed | cut -c1-80)"
            [ -z "$whole" ] || whole_side "$root/now" $sides ||
                fail "$name, killed at step $k: the register is neither as before nor as after"
            "$qpn" --base "$root/work" log --verify >/dev/null 2>"$root/err" ||
                fail "$name, killed at step $k: the change log: $(cat "$root/err")"
            now_logged=$("$qpn" --base "$root/work" log | wc -l)
            [ "$now_logged" -ge "$logged" ] || fail "$name, killed at step $k: change-log entries lost"
            whole_side "$root/now" "$first" || [ "$now_logged" -gt "$logged" ] ||
                fail "$name, killed at step $k: the register changed without change-log entries"
            closed=$("$qpn" --base "$root/work" log | tail -n +$((logged + 1)) | cut -d, -f8 | grep -c '^終了$')
            if [ -z "$closes" ]; then
                [ "$closed" -eq 0 ] || fail "$name, killed at step $k: a closing entry from a run that does not complete"
            elif whole_side "$root/now" "$after"; then
                [ "$closed" -eq 1 ] || fail "$name, killed at step $k: the run's last changes without its closing entry"
            else
                [ "$closed" -eq 0 ] || fail "$name, killed at step $k: a closing entry without the run's last changes"
            fi
        fi
        "$qpn" --base "$root/work" "$@" >/dev/null 2>&1
        snapshot "$root/work" "$root/again"
        for part in A B H; do
            cmp -s "$root/again.$part" "$after.$part" || fail "$name, killed at step $k: run again, $part differs"
        done
        k=$((k + 1))
    done
    echo "$name: $total kill points" >&2
}

# The register before: calculated, then its options changed, so that a
# recalculation changes most assets.
make_register "$root/reg" 120
"$qpn" --base "$root/reg" settings --straight-line-basis 0 --rounding 0 --subsidy-residual 2 >/dev/null || fail "settings failed"
snapshot "$root/reg" "$root/before"

# qpn calc --recalculate.
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" calc --recalculate >/dev/null 2>&1 || fail "reference calc failed"
snapshot "$root/ref" "$root/after-calc"
closes=1
kill_each_step "calc --recalculate" "$root/reg" "$root/after-calc" "$root/before $root/after-calc" calc --recalculate
grep -q -- '-mj' "$root/steps" || fail "calc: no super-journal: a commit over two tables is atomic per file only"

# qpn import-csv: the names change in the load, the figures in the recalculation.
"$qpn" --base "$root/reg" export-csv "$root/out.csv" || fail "export failed"
sed 's/asset /ASSET /' "$root/out.csv" >"$root/in.csv"
for part in B H; do cp "$root/before.$part" "$root/loaded.$part"; done
sed 's/asset /ASSET /' "$root/before.A" >"$root/loaded.A"
rm -rf "$root/ref"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" import-csv "$root/in.csv" >/dev/null 2>&1 || fail "reference import failed"
snapshot "$root/ref" "$root/after-import"
kill_each_step "import-csv" "$root/reg" "$root/after-import" "$root/before $root/loaded $root/after-import" \
    import-csv "$root/in.csv"
closes=

# qpn settings: a new fiscal year writes the header (base folder) and fixes
# the year rows before it (data folder) in one commit.
rm -rf "$root/ref"
cp -a "$root/reg" "$root/ref"
"$qpn" --base "$root/ref" settings --fiscal-start 2026/04/01 >/dev/null || fail "reference settings failed"
snapshot "$root/ref" "$root/after-settings"
whole=1
kill_each_step "settings" "$root/reg" "$root/after-settings" "$root/before $root/after-settings" \
    settings --fiscal-start 2026/04/01
whole=
grep -q -- '-mj' "$root/steps" || fail "settings: no super-journal: the header and the marks are two commits"

# A recalculation stopped by an asset without a purchase date: the assets
# before it and the clearing of the marks after it are one commit.
rm -rf "$root/stop"
cp -a "$root/reg" "$root/stop"
"$qpn" --base "$root/stop" sql "UPDATE daicyoA SET 購入日 = NULL WHERE ID = 60" || fail "update failed"
snapshot "$root/stop" "$root/before-stop"
rm -rf "$root/ref"
cp -a "$root/stop" "$root/ref"
"$qpn" --base "$root/ref" calc --recalculate >/dev/null 2>&1 && fail "the stopped run succeeded"
snapshot "$root/ref" "$root/after-stop"
kill_each_step "stopped calc" "$root/stop" "$root/after-stop" "$root/before-stop $root/after-stop" calc --recalculate

[ "$failures" -eq 0 ] || exit 1
echo "ok"
