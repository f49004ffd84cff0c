#!/bin/sh
# Builds the Debian package with scripts/package and checks it: its file list,
# its control fields, the desktop entry (desktop-file-validate), no lintian
# error, and the unpacked launcher starting the unpacked program on a folder.
. "$(dirname "$0")/../cli/testlib.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd)

deb=$("$repo/scripts/package" | tail -n 1) || { echo "FAIL: scripts/package" >&2; exit 1; }
version=$(sed -n 's/^project(QPN2 VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
check "package file" "$repo/build/qpn2_${version}_$(dpkg --print-architecture).deb" "$deb"

# The files and links of the package (directories left out); the user guide
# once the tree has its chapters.
guide=""
if ls "$repo"/docs/manual/ja/[0-9][0-9]-*.md >/dev/null 2>&1; then
    guide="./usr/share/doc/qpn2/qpn2-manual.pdf
./usr/share/qpn2/qpn2-manual.pdf"
fi
check "file list" "$(printf '%s\n' "./usr/bin/qpn
./usr/bin/qpn2
./usr/lib/qpn2/QPN2
./usr/share/applications/qpn2.desktop
./usr/share/doc/qpn2/README.md
./usr/share/doc/qpn2/changelog.gz
./usr/share/doc/qpn2/copyright
./usr/share/icons/hicolor/128x128/apps/qpn2.png
./usr/share/icons/hicolor/16x16/apps/qpn2.png
./usr/share/icons/hicolor/24x24/apps/qpn2.png
./usr/share/icons/hicolor/256x256/apps/qpn2.png
./usr/share/icons/hicolor/32x32/apps/qpn2.png
./usr/share/icons/hicolor/48x48/apps/qpn2.png
./usr/share/icons/hicolor/64x64/apps/qpn2.png
./usr/share/icons/hicolor/scalable/apps/qpn2.svg
./usr/share/man/man1/qpn.1.gz
./usr/share/man/man1/qpn2.1.gz" $guide | sort)" "$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort)"
if [ -n "$guide" ]; then
    check "guide link" "../../qpn2/qpn2-manual.pdf" \
        "$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | sed -n 's|.*usr/share/doc/qpn2/qpn2-manual.pdf -> ||p')"
    dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/qpn2/qpn2-manual.pdf > "$root/guide.pdf"
    [ "$(head -c 5 "$root/guide.pdf")" = "%PDF-" ] || fail "the packaged guide is no PDF"
fi

check "package name" "qpn2" "$(dpkg-deb -f "$deb" Package)"
check "version" "$version" "$(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libsqlite3-0 libc6 fonts-ipafont-gothic fonts-ipafont-mincho qt6-qpa-plugins; do
    case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done

unpacked="$root/unpacked"
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/qpn2.desktop" || fail "desktop-file-validate"
check "icon sizes" "PNG image data, 48 x 48" "$(file -b "$unpacked/usr/share/icons/hicolor/48x48/apps/qpn2.png" | cut -d, -f1-2)"

lintian_out=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian reports errors:
$lintian_out"
lintian_out=$(echo "$lintian_out" | grep -v "running with root privileges")
[ -z "$lintian_out" ] || echo "lintian (no error):
$lintian_out" >&2

# The unpacked launcher puts a link to the unpacked program into a new
# register folder and starts it there with the arguments after the folder.
check "qpn version" "qpn $version" "$("$unpacked/usr/bin/qpn" --version)"
HOME="$root/home" QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/qpn2" "$root/法人A" --screenshot "$root" \
    || fail "the launcher starting the program"
check "program link" "$unpacked/usr/lib/qpn2/QPN2" "$(readlink "$root/法人A/QPN2")"
[ -s "$root/main-menu-1.png" ] || fail "the program did not run its --screenshot"

exit $((failures > 0))
