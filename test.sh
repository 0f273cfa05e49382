#!/usr/bin/env bash
# Installs the Debian packages that are missing, builds into build/ and runs every test; then
# builds the fuzz targets into build-fuzz/ (with clang, when it is there) and runs each for a
# few seconds over its seeds.
# Usage: ./test.sh [--sanitize]
#   --sanitize  builds into build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer and
#               runs every test there (the fuzz targets are not run again).
# KV_FUZZ_SECONDS=N runs each fuzz target N seconds (default 4); KV_SKIP_FUZZ=1 leaves them out.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-packages.sh

build_dir=build
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=1
    build_dir=build-asan
    # The benchmarks are not run by the tests: the sanitizer build leaves them out.
    cmake_args+=(-DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF)
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    # Undefined behaviour fails the test that meets it, as a memory error does.
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
fi

cmake -S . -B "$build_dir" "${cmake_args[@]}"
cmake --build "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"

if [ "$sanitize" = 0 ] && [ "${KV_SKIP_FUZZ:-0}" != 1 ]; then
    if command -v clang++ >/dev/null; then
        # A build of its own: clang, the parser libraries and the fuzz targets only.
        cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
            -DKV_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_BUILD_BENCH=OFF -DKV_FUZZ_SECONDS="${KV_FUZZ_SECONDS:-4}"
        cmake --build build-fuzz --target kv_fuzz
        ctest --test-dir build-fuzz --output-on-failure -j"$(nproc)"
    else
        echo "clang++ is missing: the fuzz targets are not built (scripts/install-packages.sh installs it)"
    fi
fi
