#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a desktop needs: the programs,
# the shipped data with the help pages, the desktop entries and their icons; then starts the
# installed programs' --version and lets the installed kelvane copy its shipped data into a
# new home.
# Usage: install_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in kelvane setup qracfg wcctl kvsignal; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program missing"
    out=$("$prefix/bin/$program" --version) || fail "$program --version exits $?"
    [ -n "$out" ] || fail "$program --version printed nothing"
done
for file in defs.dat usrItemList.dat Sounds.dat wcxrtype.dat profs.dat usrListFlds.dat help/index.html \
            images/Mailbox.bmp; do
    [ -f "$prefix/share/kelvane/data/$file" ] || fail "share/kelvane/data/$file missing"
done
for entry in kelvane kelvane-setup qracfg; do
    desktop=$prefix/share/applications/$entry.desktop
    [ -f "$desktop" ] || fail "$entry.desktop missing"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon of $entry.desktop missing"
    exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/bin/$exec" ] || fail "$entry.desktop runs $exec, which is not installed"
    if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi
done

# The installed kelvane finds its shipped data beside it in share/kelvane/data: a new home
# receives the data files before Kelvane looks for the board (there is none here).
home=$prefix/home
export KV_INSTANCE_DIR=$prefix/bus
QT_QPA_PLATFORM=offscreen WCSERVER=$prefix/no-board XDG_CONFIG_HOME=$prefix/config \
    "$prefix/bin/kelvane" --home "$home" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    [ -f "$home/data/defs.dat" ] && [ -f "$home/data/usrListFlds.dat" ] && break
    sleep 0.1
done
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -f "$home/data/defs.dat" ] || fail "the installed kelvane did not find its shipped data"
cmp -s "$home/data/defs.dat" "$prefix/share/kelvane/data/defs.dat" || fail "defs.dat differs"
echo "installed tree complete"
