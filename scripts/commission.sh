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
# (2 no device / refused, 3 failed parameters), or 4 when values differ.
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

step "write $config"
"$cli" write "$config" --yes "${line[@]}"

step "read back"
"$cli" read --out "$out/readback.kvc" "${line[@]}"

step "compare"
# The parameters' values: every "NAME = value" line outside the header, the
# [MODEL] section, the runtime values and the device information and identity
# (which the device reports of itself), and the clocks (the write leaves them
# running).
values() {
  tr -d '\r' < "$1" | awk -F'=' '
    /^\[/ { section = $0; next }
    section == "" || section == "[MODEL]" || section == "[RUNTIME]" || section == "[DEVICE INFO]" { next }
    NF < 2 { next }
    {
      key = $1; gsub(/[ \t]+$/, "", key)
      if (key == "MODEL" || key == "INTERNALID" || key == "VERSION" || key == "SERIAL") next
      if (key == "LOGTIME" || key == "LOGDATE" || key == "NZLTIME" || key == "NZLDATE") next
      value = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", value)
      print section " " key " = " value
    }' | sort
}
if ! diff <(values "$config") <(values "$out/readback.kvc") >&2; then
  echo "The device does not hold the prepared values (above: < prepared, > device)." >&2
  exit 4
fi
echo "The device holds the prepared values." >&2

step "logbooks"
"$cli" logbook --list "${line[@]}" | while IFS=: read -r index name; do
  "$cli" logbook --book "$index" --out "$out/logbook-$index.csv" --quiet "${line[@]}" </dev/null
done
echo "Commissioned: $(grep '^serial:' "$out/identify.txt")" >&2
