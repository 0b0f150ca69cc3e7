#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine when needed, builds the program and starts it.
# With no serial adapter attached, a simulated instrument answers on a
# pseudo-terminal that the program sees as COM9 (a link in build-release/ports/), and a
# first start points the program's port settings at it. The simulator stops
# when the program exits. Arguments are passed on to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The optimised build, in a folder of its own: the tests build with the sanitizers elsewhere.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$(nproc)" --target setwright setwright-sim setwright_data setwright_guide

sim_pid=""
cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

adapters() { ls /dev/ttyUSB* /dev/ttyACM* 2>/dev/null || true; }

if [ -z "$(adapters)" ]; then
  mkdir -p build-release/ports
  # A link left by an earlier run points at a pseudo-terminal that is gone; anything else is the user's.
  if [ -L build-release/ports/COM9 ] && [[ "$(readlink build-release/ports/COM9)" == /dev/pts/* ]]; then rm -f build-release/ports/COM9; fi
  build-release/sim/setwright-sim --model S482-P --serial 12345 --link build-release/ports/COM9 >/dev/null &
  sim_pid=$!
  for _ in $(seq 100); do
    [ -e build-release/ports/COM9 ] && break
    kill -0 "$sim_pid" 2>/dev/null || { echo "The simulated instrument did not start." >&2; exit 1; }
    sleep 0.1
  done
  echo "No serial adapter found: a simulated S482-P (serial number 12345) answers on COM9."

  # A user who has saved port settings keeps them; a first start goes to the simulator.
  settings=build-release/setwright.ini
  if [ ! -e "$settings" ]; then
    printf '[Modbus]\r\nPort=COM9\r\nProtocol=RTU\r\nSpeed=9600\r\nDatabits=8 bits\r\nParity=None\r\nStopbits=1 bit\r\nSlaveAddress=1\r\n' >"$settings"
    echo "Port settings set to COM9, 9600 8N1, RTU, address 1 ($settings)."
  fi
fi

status=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the program runs under a virtual one (xvfb-run)."
  xvfb-run -a build-release/setwright "$@" || status=$?
else
  build-release/setwright "$@" || status=$?
fi
exit "$status"
