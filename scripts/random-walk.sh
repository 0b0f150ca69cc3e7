#!/usr/bin/env bash
# A longer random walk through the window than the test suite's: a person types
# random texts into random controls of every shipped model (offline, and against
# the simulator for the S482-P) and after every leave the control must show what
# is stored; after each model, the file, a window that loads it and the
# instrument must agree too.
#   scripts/random-walk.sh [--seed N] [--steps N] [--model TEXT] [--build DIR]
# --steps counts per model (the suite walks 30); --model keeps the walks whose
# test name contains TEXT (S482_P, RandomWalkOnTheSimulator, ...). A failure
# prints the seed and the steps that led to it.
set -euo pipefail
cd "$(dirname "$0")/.."
seed=$(date +%s)
steps=300
model=""
build=build
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed="$2"; shift 2 ;;
    --steps) steps="$2"; shift 2 ;;
    --model) model="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 1 ;;
  esac
done
if [ ! -f "$build/build.ninja" ] && [ ! -f "$build/Makefile" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target test_typing
echo "random walk: seed $seed, $steps steps per model"
export QT_QPA_PLATFORM=offscreen SETWRIGHT_SOURCE_DIR="$PWD"
export SETWRIGHT_WALK_SEED="$seed" SETWRIGHT_WALK_STEPS="$steps"
exec "$build/tests/typing/test_typing" --gtest_filter="*RandomWalk*${model}*"
