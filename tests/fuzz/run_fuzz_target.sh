#!/usr/bin/env bash
# run_fuzz_target.sh TARGET SEED_DIR SECONDS: runs a libFuzzer target over its seeds and then
# for SECONDS more. New inputs go to a temporary directory (the seeds in the tree stay as they
# are); a crashing input is kept in the build's fuzz-findings/ directory and named in the output.
set -euo pipefail
target=$1 seeds=$2 seconds=$3
name=$(basename "$target")
# Scratch files go to a memory file system when there is one: the code under test flushes what it
# writes, which a disk makes slow.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kv_fuzz_run.XXXXXX")
trap 'rm -rf "$work"' EXIT
findings="$(dirname "$target")/../fuzz-findings/$name"
mkdir -p "$findings" "$work/corpus"
[ -d "$seeds" ] || { echo "no seed directory $seeds"; exit 1; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# The seeds, each once: a seed that crashes fails the test at once.
"$target" -runs=0 -timeout=20 -rss_limit_mb=2048 "$seeds" -artifact_prefix="$findings/" 2>"$work/seeds.log" ||
    { tail -n 60 "$work/seeds.log"; echo "$name: a seed input fails (inputs kept in $findings)"; exit 1; }
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$work/corpus" "$seeds" 2>"$work/fuzz.log" ||
    { tail -n 60 "$work/fuzz.log"; echo "$name: fuzzing found a failing input (kept in $findings)"; exit 1; }
grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)" "$work/fuzz.log" || true
