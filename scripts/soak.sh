#!/usr/bin/env bash
# Soak run: wcctl simulate drives many nodes at a fast pace while `kelvane --console` follows
# them. Afterwards every call that reached the "on" state (as the board's activity logs show
# it) must be in Kelvane's data/calls.csv exactly once, Kelvane must still run, and its memory
# must stay flat: resident size at the end within 10% of the size after the first 500 calls.
#
#   scripts/soak.sh [--calls N] [--nodes N] [--pace SECONDS] [--build DIR] [--dir DIR] [--keep]
#
# Defaults: 10,000 calls on 80 nodes, pace 0.5 s, programs from build/, work in a new
# temporary directory (removed afterwards unless --keep or the run failed). Exit 0 when every
# check holds. Run by hand; it takes about a quarter of an hour with the defaults.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
calls=10000
nodes=80
pace=0.5
build=$here/build
work=
keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --calls) calls=$2; shift 2 ;;
    --nodes) nodes=$2; shift 2 ;;
    --pace) pace=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    --dir) work=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
for p in kelvane wcctl; do
    [ -x "$build/bin/$p" ] || { echo "soak.sh: no $build/bin/$p; build it first" >&2; exit 2; }
done
if [ -z "$work" ]; then
    work=$(mktemp -d /tmp/kv-soak.XXXXXX)
else
    mkdir -p "$work"
fi
board=$work/board
home=$work/home
bus=$work/bus
mkdir -p "$home/data"
mkdir -m 0700 -p "$bus"

sim_pid=
kv_pid=
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    [ -n "$kv_pid" ] && kill "$kv_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
is_on() { grep -c ' is on$' "$work/simulate.log" 2>/dev/null || true; }

sysop="Dana Whitfield"
"$build/bin/wcctl" init "$board" --users 300 --nodes "$nodes" --sysop "$sysop" --bbs "Soak BBS" >"$work/init.log"
printf '[General]\r\nSysopName=%s\r\nBBSName=Soak BBS\r\nwcHomeDir=%s/\r\n[NewUser]\r\nHighlight=1\r\nHighlightChar=*\r\nProfile=New User\r\n' \
    "$sysop" "$board" >"$home/data/plsetup.cfg"
rm -f "$board"/activity.* # the sample calls of init: the logs hold only the soak's calls
printf "[Settings]\r\nRefreshRate=1\r\nMaxNodes=%s\r\n" "$nodes" >"$work/kelvane.ini"

export WCSERVER=$board KV_INSTANCE_DIR=$bus
"$build/bin/kelvane" --console --home "$home" --ini "$work/kelvane.ini" >"$work/kelvane.log" 2>"$work/kelvane.err" &
kv_pid=$!
sleep 2
kill -0 "$kv_pid" 2>/dev/null || { echo "soak.sh: kelvane --console did not start:" >&2; cat "$work/kelvane.err" >&2; exit 1; }

echo "soak: $calls calls on $nodes nodes, pace $pace s, in $work"
start=$(date +%s)
"$build/bin/wcctl" --board "$board" simulate --nodes "$nodes" --pace "$pace" >"$work/simulate.log" 2>"$work/simulate.err" &
sim_pid=$!

rss500=0
rss_peak=0
crashed=0
last_report=0
while :; do
    sleep 1
    if ! kill -0 "$kv_pid" 2>/dev/null; then crashed=1; break; fi
    n=$(is_on)
    r=$(rss_kb "$kv_pid")
    [ "$r" -gt "$rss_peak" ] && rss_peak=$r
    if [ "$rss500" -eq 0 ] && [ "$n" -ge 500 ]; then rss500=$r; fi
    now=$(date +%s)
    if [ $((now - last_report)) -ge 30 ]; then
        echo "soak: $((now - start)) s, $n calls on, kelvane RSS $r kB"
        last_report=$now
    fi
    [ "$n" -ge "$calls" ] && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "soak.sh: wcctl simulate ended on its own" >&2; break; }
done

# The callers still on log off; Kelvane gets a few polls to see them go.
stopped_at=$(date +%T)
kill -TERM "$sim_pid" 2>/dev/null || true
wait "$sim_pid" 2>/dev/null || true
sim_pid=
sleep 6
if ! kill -0 "$kv_pid" 2>/dev/null; then crashed=1; fi
rss_end=$(rss_kb "$kv_pid")
elapsed=$(($(date +%s) - start))
if [ "$crashed" -eq 0 ]; then
    kill -TERM "$kv_pid"
    wait "$kv_pid" && kv_status=0 || kv_status=$?
else
    wait "$kv_pid" && kv_status=0 || kv_status=$?
fi
kv_pid=

failed=0
echo "soak: ran $elapsed s; kelvane $([ "$crashed" -eq 0 ] && echo "still running at the end, exit $kv_status" || echo "ENDED DURING THE RUN (status $kv_status)")"
[ "$crashed" -eq 0 ] && [ "$kv_status" -eq 0 ] || failed=1
echo "soak: kelvane RSS after 500 calls $rss500 kB, at the end $rss_end kB, peak $rss_peak kB"
if [ "$rss500" -gt 0 ] && [ "$rss_end" -gt 0 ]; then
    if [ $((rss_end * 100)) -gt $((rss500 * 110)) ]; then
        echo "soak: memory grew by more than 10%" >&2
        failed=1
    fi
else
    failed=1
fi
python3 "$here/tests/soak/compare_calls.py" "$board" "$nodes" "$home/data/calls.csv" "$work/simulate.log" "$stopped_at" || failed=1
if [ -s "$work/kelvane.err" ]; then
    echo "soak: kelvane wrote to stderr:" >&2
    head -20 "$work/kelvane.err" >&2
fi
if [ "$failed" -eq 0 ] && [ "$keep" -eq 0 ]; then
    rm -rf "$work"
else
    echo "soak: files kept in $work"
fi
exit "$failed"
