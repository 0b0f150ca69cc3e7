#!/usr/bin/env bash
# CI's end-to-end check of scripts/commission.sh: a simulated instrument on a
# pseudo-terminal, a configuration prepared with setwright-cli (the model's
# defaults with a few values changed), and the commissioning run against it.
#   scripts/commission-sim.sh [BUILD_DIR]     (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
export SETWRIGHT_CLI="$PWD/$build/setwright-cli"
work="$(mktemp -d)"
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export SETWRIGHT_PORTS_DIR="$work/ports"
mkdir -p "$SETWRIGHT_PORTS_DIR"
"$build/sim/setwright-sim" --model S482-P --version 030700 --serial 4711 --library lib \
  --link "$SETWRIGHT_PORTS_DIR/COM7" --dump "$work/dump.txt" >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
# The simulator says "port: ..." once it serves; the link is then in place.
for _ in $(seq 1 100); do
  grep -q '^port:' "$work/sim.out" 2>/dev/null && break
  read -r -t 0.1 <> <(:) || true
done
grep -q '^port:' "$work/sim.out"

"$SETWRIGHT_CLI" new --model S482-P --version 03:07:00 --out "$work/prepared.kvc"
sed -i -e 's/^\(KFACTFLOWMTR  *=\).*/\1 2500/' -e 's/^\(ALARMHIGH  *=\).*/\1 4200/' "$work/prepared.kvc"

# An empty settings file of its own: the build folder's window settings stay out of the run.
: >"$work/empty-settings.ini"
settings=(--port COM7 --settings "$work/empty-settings.ini" --timeout 500)
bash scripts/commission.sh --config "$work/prepared.kvc" --out "$work/done" "${settings[@]}"

# What the device holds now, from the simulator's own dump.
kill -USR1 "$sim_pid"
for _ in $(seq 1 100); do
  grep -q '^dump:' "$work/sim.out" && break
  read -r -t 0.1 <> <(:) || true
done
grep -q '^KFACTFLOWMTR = 2500$' "$work/dump.txt"
grep -q '^ALARMHIGH = 4200$' "$work/dump.txt"
ls "$work/done"/logbook-*.csv >/dev/null
echo "commissioning against the simulator: ok"
