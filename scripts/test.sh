#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs the tests.
#   scripts/test.sh             the suite under the address and undefined-behaviour sanitizers, in build-asan/:
#                               a stricter run of the debug build, and the one CI and the README use
#   scripts/test.sh --sanitize  the same
#   scripts/test.sh --debug     a plain debug build in build/, the quickest to rebuild while developing
#   scripts/test.sh --release   optimised build, as users and packagers make it, in build-release/
# Warnings are errors in every mode: the optimiser's own warnings show only in
# the release build, so that build is checked the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build-asan
build_type=Debug
extra=(-DSETWRIGHT_SANITIZE=ON)
case "${1:-}" in
  "" | --sanitize) ;;
  --debug)
    build_dir=build
    extra=()
    ;;
  --release)
    build_dir=build-release
    build_type=Release
    extra=()
    ;;
  *)
    echo "usage: $0 [--sanitize | --debug | --release]" >&2
    exit 2
    ;;
esac

bash scripts/install-deps.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DSETWRIGHT_WERROR=ON "${extra[@]}"
# Set before the build too: it runs the user guide's picture program, a test program like the others.
export QT_QPA_PLATFORM=offscreen
# intercept_tls_get_addr=0: the leak checker of GCC 12's runtime can take a dynamic TLS block (Qt's, a plugin's) for
# one with an old glibc header and crash its tracer at exit, failing a test that passed; nothing here needs the hook.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build "$build_dir" -j "$(nproc)"
# The suite mostly waits on peers and timers: twice as many at once as there are cores keeps them busy.
ctest --test-dir "$build_dir" --output-on-failure -j "$(( $(nproc) * 2 ))"
