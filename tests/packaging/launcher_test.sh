#!/bin/sh
# The launcher qpn2 on a temporary machine: bin/qpn2 beside lib/qpn2/QPN2 (a
# stand-in that records where it started and with which arguments), and a
# temporary home folder.
. "$(dirname "$0")/../cli/testlib.sh"
launcher=$1

mkdir -p "$root/usr/bin" "$root/usr/lib/qpn2" "$root/home"
cp "$launcher" "$root/usr/bin/qpn2"
chmod +x "$root/usr/bin/qpn2"
program=$root/usr/lib/qpn2/QPN2
cat >"$program" <<'STUB'
#!/bin/sh
if [ "${1-}" = --choose-folder ]; then
    [ -n "$CHOSEN" ] || exit 1
    echo "$CHOSEN"
    exit 0
fi
{ pwd; echo "$0"; for a in "$@"; do echo "[$a]"; done; } >"$HOME/started"
STUB
chmod +x "$program"
export HOME="$root/home"
export CHOSEN=""
qpn2="$root/usr/bin/qpn2"

started() { cat "$HOME/started" 2>/dev/null; rm -f "$HOME/started"; }
linked() { readlink "$1/QPN2"; }

# First start: the default folder is made, linked and started from.
"$qpn2" || fail "first start"
check "started in ~/QPN2" "$HOME/QPN2
./QPN2" "$(started)"
check "link to the package's program" "$program" "$(linked "$HOME/QPN2")"

# A second start reuses the folder and leaves the register as it was.
echo tables >"$HOME/QPN2/HeadM.DAT"
"$qpn2" || fail "second start"
check "second start" "$HOME/QPN2
./QPN2" "$(started)"
check "tables untouched" "tables" "$(cat "$HOME/QPN2/HeadM.DAT")"

# Another folder (with a blank and Japanese in its name); the rest passes through.
"$qpn2" "$HOME/法人 A" --screenshot "$root/shots dir" || fail "folder and arguments"
check "folder and arguments" "$HOME/法人 A
./QPN2
[--screenshot]
[$root/shots dir]" "$(started)"

# Arguments alone start on the default folder.
"$qpn2" --screenshot x || fail "arguments alone"
check "arguments alone" "$HOME/QPN2
./QPN2
[--screenshot]
[x]" "$(started)"

# A program file copied into a folder earlier gives way to the link.
mkdir -p "$root/copied"
echo "old program" >"$root/copied/QPN2"
echo tables >"$root/copied/HeadM.DAT"
"$qpn2" "$root/copied" || fail "copied program file"
check "copied program replaced" "$program" "$(linked "$root/copied")"
check "copied folder's tables" "tables" "$(cat "$root/copied/HeadM.DAT")"
started >/dev/null

# --choose asks for the folder; cancelling starts nothing.
CHOSEN="$root/chosen" "$qpn2" --choose || fail "chosen folder"
check "chosen folder" "$root/chosen
./QPN2" "$(started)"
"$qpn2" --choose || fail "cancelled choice"
check "cancelled choice starts nothing" "" "$(started)"

# A folder named QPN2 where the link belongs is refused, not removed.
mkdir -p "$root/odd/QPN2"
"$qpn2" "$root/odd" 2>/dev/null && fail "a folder in place of the program file is refused"
check "nothing started for odd" "" "$(started)"

exit $((failures > 0))
