#!/usr/bin/env bash
# Builds the response fuzzer with clang and runs it for the given seconds (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/install-deps.sh
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz
mkdir -p build-fuzz/corpus
build-fuzz/fuzz_response -max_total_time="$seconds" -max_len=600 -print_final_stats=1 build-fuzz/corpus 2>&1 | tail -n 15
