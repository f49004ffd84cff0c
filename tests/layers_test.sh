#!/bin/sh
# Each program given must load no widget library: qpn and the tests of the
# widget-free code run on a machine without a display and without Qt Widgets.
status=0
count=0
for program in "$@"; do
    [ -n "$program" ] || continue # a test folder not built in this tree
    count=$((count + 1))
    needed=$(readelf -d "$program" | grep NEEDED) || { echo "cannot read $program"; exit 1; }
    if echo "$needed" | grep -Eq 'libQt6(Widgets|PrintSupport|OpenGLWidgets)'; then
        echo "$program needs a widget library:"
        echo "$needed" | grep -E 'libQt6(Widgets|PrintSupport|OpenGLWidgets)'
        status=1
    fi
done
[ $status -eq 0 ] && echo "$count programs load no widget library"
exit $status
