#!/usr/bin/env bash
# Commissions one instrument with setwright-cli alone: identifies it, writes a
# prepared configuration, reads the configuration back, compares the two and
# saves every logbook.
#
#   scripts/commission.sh --config FILE.kvc --out DIR [setwright-cli line options...]
#   e.g. scripts/commission.sh --config plant-a.kvc --out done/ --port COM33 --speed 19200
#
# Leaves in DIR: identify.txt, readback.kvc, logbook-<index>.csv. Exit status 0
# when the device holds the prepared values; otherwise setwright-cli's status
# (2 no device / refused, 3 failed parameters or a written value the device did
# not keep), or 4 when the configuration read back differs from the prepared one.
set -euo pipefail

cli="${SETWRIGHT_CLI:-$(dirname "$0")/../build/setwright-cli}"
config=""
out=""
line=()
while [ $# -gt 0 ]; do
  case "$1" in
    --config) config="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) line+=("$1"); shift ;;
  esac
done
if [ -z "$config" ] || [ -z "$out" ]; then
  echo "usage: $0 --config FILE.kvc --out DIR [setwright-cli line options...]" >&2
  exit 1
fi
mkdir -p "$out"

step() { echo "== $*" >&2; }

step "identify"
"$cli" identify "${line[@]}" | tee "$out/identify.txt"

step "write $config, read back and compared"
# --verify reads the written parameters back and ends with 3, naming each value
# the device did not keep.
"$cli" write "$config" --yes --verify "${line[@]}"

step "read back"
"$cli" read --out "$out/readback.kvc" "${line[@]}"

step "compare"
# Every setting of the prepared file against the whole configuration read
# back (values the device keeps of itself, such as its clocks, are left out).
status=0
"$cli" diff "$config" "$out/readback.kvc" >&2 || status=$?
if [ "$status" -eq 4 ]; then
  echo "The device does not hold the prepared values (above: This = prepared, Other = device)." >&2
  exit 4
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi
echo "The device holds the prepared values." >&2

step "logbooks"
"$cli" logbook --list "${line[@]}" | while IFS=: read -r index name; do
  "$cli" logbook --book "$index" --out "$out/logbook-$index.csv" --quiet "${line[@]}" </dev/null
done
echo "Commissioned: $(grep '^serial:' "$out/identify.txt")" >&2
