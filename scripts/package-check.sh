#!/usr/bin/env bash
# CI's check of the Debian package, as a user meets it: build it from a Release
# build folder, lintian (no error, no warning), install it with apt-get, run the
# installed setwright-cli against the installed setwright-sim as an ordinary
# user (read a configuration, change a value, write it back, read again,
# compare), then purge it and check nothing of it is left outside the user's home.
#   scripts/package-check.sh [BUILD_DIR]     (default build-release/; needs root)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build-release}")"
user=setwright-check
[ "$(id -u)" -eq 0 ] || { echo "package-check: run as root (it installs the package)" >&2; exit 2; }

cmake --build "$build" --target setwright_package_files setwright_guide setwright setwright-cli setwright-sim
(cd "$build" && rm -f setwright_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$build"/setwright_*_amd64.deb)"
echo "package: $deb"
lintian --fail-on error,warning "$deb"

# Everything named like the program where a package or a program it starts could
# leave something outside the users' folders, before the install: what is left
# after the purge must be no more than this.
leftovers() {
  find /usr /etc /opt /var /srv -xdev -iname '*setwright*' -print 2>/dev/null | sort
}
before="$(mktemp)"
leftovers >"$before"

id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user"
home="$(getent passwd "$user" | cut -d: -f6)"
work="$home/package-check"
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"; rm -f "$before"
  dpkg -s setwright >/dev/null 2>&1 && apt-get purge -y -qq setwright >/dev/null
  return 0
}
trap cleanup EXIT

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
installed_files="$(dpkg -L setwright)"
# setpriv executes in place (runuser would stay as a parent), so the simulator's $! below is the simulator.
become_user=(setpriv --reuid="$user" --regid="$user" --init-groups --reset-env
             env HOME="$home" XDG_CONFIG_HOME="$home/.config" PATH=/usr/bin:/bin)
as_user() { "${become_user[@]}" "$@"; }

# The programs, their manuals and the completion from /usr/bin.
for program in setwright setwright-cli setwright-sim; do
  [ "$(command -v $program)" = "/usr/bin/$program" ]
  version="$(as_user "$program" --version)"
  [ "$version" = "$program $(dpkg-query -W -f='${Version}' setwright)" ] || { echo "$program --version: $version" >&2; exit 1; }
  as_user "$program" --help >/dev/null
  as_user man -P cat "$program" 2>/dev/null | grep -q -- "--help" || { echo "no manual for $program" >&2; exit 1; }
  manual="$(as_user man -P cat "$program" 2>/dev/null)"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$manual" || { echo "the manual of $program has no $section" >&2; exit 1; }
  done
done
completed="$(as_user bash -c 'source /usr/share/bash-completion/completions/setwright-cli
  COMP_WORDS=(setwright-cli new --fir); COMP_CWORD=2; _setwright_cli; echo "${COMPREPLY[*]}"')"
[ "$completed" = "--firmware" ] || { echo "completion of --fir: '$completed'" >&2; exit 1; }
appstreamcli validate --no-net /usr/share/metainfo/*.metainfo.xml >/dev/null
# The user guide where F1 looks for it, its pages linked to each other and its style beside them, and the manual
# page pointing to it.
for page in index first-steps port-setup troubleshooting; do
  [ -s "/usr/share/setwright/guide/$page.html" ] || { echo "guide page $page.html not installed" >&2; exit 1; }
done
[ -s /usr/share/setwright/guide/guide.css ] || { echo "the guide's stylesheet is not installed" >&2; exit 1; }
grep -q 'href="troubleshooting.html"' /usr/share/setwright/guide/index.html \
  || { echo "the guide's contents link to no section" >&2; exit 1; }
zcat /usr/share/man/man1/setwright.1.gz | grep -q '/usr/share/setwright/guide/index.html' \
  || { echo "the manual page of setwright does not point to the guide" >&2; exit 1; }
# The terms the package is given under, where Debian and the software centres look for them.
grep -q '^License: GPL-3+$' /usr/share/doc/setwright/copyright || { echo "copyright names no GPL-3+" >&2; exit 1; }
grep -q '<project_license>GPL-3.0-or-later</project_license>' /usr/share/metainfo/*.metainfo.xml \
  || { echo "metainfo names no project licence" >&2; exit 1; }

# An ordinary user: the installed simulator on a pseudo-terminal, the installed tool against it.
as_user mkdir -p "$work/ports"
"${become_user[@]}" setwright-sim --model S482-P --firmware 030700 --serial 4711 --link "$work/ports/COM7" \
  >"$work/sim.out" 2>"$work/sim.err" &
sim_pid=$!
for _ in $(seq 1 100); do
  grep -q '^port:' "$work/sim.out" 2>/dev/null && break
  read -r -t 0.1 <> <(:) || true
done
grep -q '^port:' "$work/sim.out" || { cat "$work/sim.err" >&2; exit 1; }
cli() { as_user env SETWRIGHT_PORTS_DIR="$work/ports" setwright-cli "$@" --port COM7 --timeout 500 --quiet; }
cli read --out "$work/first.kvc"
sed -e 's/^\(KFACTFLOWMTR  *=\).*/\1 2500/' "$work/first.kvc" | as_user tee "$work/changed.kvc" >/dev/null
cli write "$work/changed.kvc" --yes
cli read --out "$work/second.kvc" --pdf "$work/second.pdf"
tr -d '\r' <"$work/second.kvc" | grep -q '^KFACTFLOWMTR *= *2500$'
head -c 5 "$work/second.pdf" | grep -q '%PDF-' || { echo "no report from the installed tool" >&2; exit 1; }
# The chart drawer from /usr/libexec, run by the installed tool.
cli logbook --book Totals --chart "$work/totals.png"
[ "$(head -c 4 "$work/totals.png" | tail -c 3)" = "PNG" ] || { echo "no chart from the installed tool" >&2; exit 1; }
# Only the changed value and the file's own date may differ.
diff <(grep -v -e '^KFACTFLOWMTR *=' -e '^Date *=' "$work/first.kvc") \
  <(grep -v -e '^KFACTFLOWMTR *=' -e '^Date *=' "$work/second.kvc")
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=""
if pgrep -u "$user" >/dev/null; then
  echo "package-check: processes of $user are still running:" >&2
  pgrep -a -u "$user" >&2
  exit 1
fi

DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq setwright >/dev/null
while read -r path; do
  [ -d "$path" ] || [ ! -e "$path" ] || { echo "left after purge: $path" >&2; exit 1; }
done <<<"$installed_files"
after="$(mktemp)"
leftovers >"$after"
if ! diff "$before" "$after" >&2; then
  echo "package-check: the lines marked > are left after the purge" >&2
  rm -f "$after"
  exit 1
fi
rm -f "$after"
echo "package check: ok"
