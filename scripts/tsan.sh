#!/usr/bin/env bash
# The Modbus master's and the serial line's tests under the thread sanitizer,
# in build-tsan/. Only those two programs are built: they hold the worker
# thread and everything that shares data with it, in both reception timings.
# The pymodbus interop cases are left out: they start their peers through
# QProcess, whose child shares the parent's memory until it executes, which
# the sanitizer cannot follow.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSETWRIGHT_WERROR=ON -DSETWRIGHT_TSAN=ON
cmake --build build-tsan -j "$(nproc)" --target test_modbus test_platform
export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -R '^(WrittenTiming\.)?(Modbus|Modthread|SerialPort|PortNames)'
