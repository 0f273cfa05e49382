#!/usr/bin/env bash
# Runs a window test on a real X server (Xvfb) with a window manager (openbox) that puts a
# frame and a title bar around each window, as a sysop's desktop does: faults of the window's
# place only show there. Skips (exit 0 with a note) where Xvfb or openbox is missing.
# Usage: under_window_manager.sh TEST_PROGRAM GTEST_FILTER
set -euo pipefail
program=$1
filter=$2
if ! command -v xvfb-run >/dev/null || ! command -v openbox >/dev/null; then
    echo "skipped: xvfb-run or openbox missing"
    exit 0
fi
inner=$(mktemp)
trap 'rm -f "$inner"' EXIT
cat > "$inner" <<'INNER'
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 && break; sleep 0.1; done
sleep 0.5
QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$wm" 2>/dev/null
exit $rc
INNER
exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$inner" "$program" --gtest_filter="$filter"
