#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the program and starts it.
# With no serial device attached, a simulated instrument is started first and
# appears to the program as COM9.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target setwright setwright-sim setwright_data

sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -x build/sim/setwright-sim ] && ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  mkdir -p build/ports
  build/sim/setwright-sim --model S482-P --serial 12345 --link build/ports/COM9 &
  sim_pid=$!
  for _ in $(seq 50); do [ -e build/ports/COM9 ] && break; sleep 0.1; done
  echo "No serial device found: a simulated S482-P answers on COM9."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec_cmd=(xvfb-run -a build/setwright "$@")
else
  exec_cmd=(build/setwright "$@")
fi
"${exec_cmd[@]}"
