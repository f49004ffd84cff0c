# Shared by the crash and storage tests (sourced after testlib.sh): a register
# of many assets, its snapshots, and the check that each asset's row and year
# rows come from one side of an interrupted transaction.

# make_register DIR COUNT: init, fiscal year 2025 from April, COUNT assets of
# both methods (one in five with a subsidy), calculated once.
make_register() {
    mkdir -p "$1"
    "$qpn" --base "$1" init --name "テスト福祉会" >/dev/null || fail "init failed"
    "$qpn" --base "$1" settings --fiscal-start 2025/04/01 >/dev/null || fail "settings failed"
    awk -v n="$2" 'BEGIN {
        for (i = 1; i <= n; i++) {
            printf "INSERT INTO daicyoA (ID, kamoku_ID, bumon_ID, houhou_ID, houhou2_ID, 品名, 購入日, 数量, 購入価格, 国補積立金, 償却年数, 残率) "
            printf "VALUES (%d, 210, 1, %d, 0, %casset %d%c, %c%d/%02d/01%c, 1, %d, %d, %d, 0);\n",
                i, i % 2, 39, i, 39, 39, 2012 + i % 13, 1 + i % 12, 39, 1000 * (997 * i % 9000 + 100) + 333, (i % 5 == 0) ? 100000 * (i % 7 + 1) : 0, 7 + i % 40
        }
    }' >"$root/assets.sql"
    "$qpn" --base "$1" sql "$(cat "$root/assets.sql")" || fail "inserting assets failed"
    "$qpn" --base "$1" calc --recalculate >/dev/null 2>&1 || fail "first calc failed"
}

# snapshot DIR OUT: the asset table and the year table as CSV, one file each.
snapshot() {
    "$qpn" --base "$1" sql "SELECT * FROM daicyoA ORDER BY ID" >"$2.A" || return 1
    "$qpn" --base "$1" sql "SELECT * FROM daicyoB ORDER BY ID, Sub" >"$2.B" || return 1
    "$qpn" --base "$1" header >"$2.H" || return 1
}

# same_side NOW SIDE...: every asset of NOW (its row and all its year rows)
# equals that asset in one of the SIDE snapshots; prints the assets that do not.
same_side() {
    now=$1
    shift
    for side in "$@"; do printf '%s\n' "$side"; done | awk -F, -v now="$now" '
        function load(prefix, key,    line, id) {
            while ((getline line < (prefix ".A")) > 0) { split(line, f, ","); if (f[1] != "ID") sig[key, f[1]] = sig[key, f[1]] "A:" line "\n" }
            while ((getline line < (prefix ".B")) > 0) { split(line, f, ","); if (f[1] != "ID") sig[key, f[1]] = sig[key, f[1]] "B:" line "\n" }
        }
        { sides[++n] = $0; load($0, n) }
        END {
            load(now, 0)
            for (k in sig) {
                split(k, part, SUBSEP)
                ids[part[2]] = 1
            }
            bad = 0
            for (id in ids) {
                ok = 0
                for (s = 1; s <= n; s++) if (sig[0, id] == sig[s, id]) ok = 1
                if (!ok) { print id; bad++ }
            }
            exit bad > 0
        }'
}

# integrity DIR: every table file of the register passes SQLite's own check.
integrity() {
    for file in "$1"/HeadM.DAT "$1"/QPNdata/*.DAT; do
        result=$(sqlite3 "$file" "PRAGMA integrity_check" 2>&1)
        [ "$result" = "ok" ] || { echo "$file: $result"; return 1; }
    done
}
