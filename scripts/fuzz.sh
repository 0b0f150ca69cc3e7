#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given seconds (default 60):
# the response decoder of the Modbus master, and the library readers with the text helpers.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/install-deps.sh
cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz

mkdir -p build-fuzz/corpus-response build-fuzz/corpus-library
# The shipped library is a good start for the library readers.
cp lib/cfg/lists.ini lib/cfg/dev/*.cfg lib/cfg/dev/lbl/*.cfg build-fuzz/corpus-library/

echo "== response decoder"
build-fuzz/fuzz_response -max_total_time="$seconds" -max_len=600 -print_final_stats=1 \
  build-fuzz/corpus-response 2>&1 | tail -n 6
echo "== library readers and text helpers"
build-fuzz/fuzz_library_text -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
  build-fuzz/corpus-library 2>&1 | tail -n 6
