#!/usr/bin/env bash
# The demo in one command: installs the Debian packages that are missing, builds into build/,
# makes a demo board (a few hundred users, ten nodes, mail, activity logs) and a Kelvane home
# for it under demo/, lets callers come and go on the ten nodes and opens Kelvane. Closing
# Kelvane stops the callers. Without a display: xvfb-run -a ./run.sh. When Kelvane runs already,
# it is brought forward and the script says so and ends.
# ./run.sh --console shows the same demo as a text table on the terminal, with no display
# needed; Ctrl+C ends it.
# KV_BUILD_DIR chooses another build directory than build/.
set -euo pipefail
console=()
[ "${1:-}" = "--console" ] && console=(--console)
cd "$(dirname "$0")"
root=$PWD

scripts/install-packages.sh

build=${KV_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target kelvane wcctl kvsignal

demo=$root/demo
board=$demo/board
home=$demo/kelvane

# One Kelvane runs per user, on whatever display or session: when one runs already, kelvane
# brings it forward and says which one it is, and no second demo starts.
if "$build"/bin/kvsignal --running >/dev/null 2>&1; then
    WCSERVER=$board "$build"/bin/kelvane "${console[@]}" --home "$home" --ini "$demo/kelvane.ini" || true
    echo "No demo started: close the running Kelvane first to start it again." >&2
    exit 0
fi

if ((${#console[@]} == 0)) && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to open Kelvane on: run the demo under Xvfb with: xvfb-run -a ./run.sh, or as text on this terminal with: ./run.sh --console" >&2
    exit 1
fi
sysop="Dana Whitfield"
bbs="Kelvane Demo BBS"
if [ ! -f "$board/board.db" ]; then
    echo "Making the demo board in $board"
    "$build"/bin/wcctl init "$board" --users 300 --nodes 10 --sysop "$sysop" --bbs "$bbs"
fi
mkdir -p "$home/data"
if [ ! -f "$home/data/plsetup.cfg" ]; then
    printf '[General]\r\nSysopName=%s\r\nBBSName=%s\r\nwcHomeDir=%s/\r\n[NewUser]\r\nHighlight=1\r\nHighlightChar=*\r\nProfile=New User\r\n' \
        "$sysop" "$bbs" "$board" > "$home/data/plsetup.cfg"
fi

export WCSERVER=$board
"$build"/bin/wcctl --board "$board" simulate --nodes 10 --quiet &
simulation=$!
stop_simulation() {
    kill "$simulation" 2>/dev/null || true
    wait "$simulation" 2>/dev/null || true
}
trap stop_simulation EXIT

if ((${#console[@]})); then
    echo "Kelvane is watching $board; callers come and go on nodes 1 to 10. Ctrl+C stops both."
    sleep 1
else
    echo "Kelvane is watching $board; callers come and go on nodes 1 to 10. Close Kelvane to stop."
fi
"$build"/bin/kelvane "${console[@]}" --home "$home" --ini "$demo/kelvane.ini"
