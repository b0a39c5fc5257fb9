#!/usr/bin/env bash
# Runs inside the throwaway Debian 12 root (install_test.sh): what a plant's station goes
# through, from installing the packages to purging them. Every step says what it checks; the
# first failure ends the test.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
cd /tmp/vorna

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

debs=(/tmp/vorna/debs/*.deb)
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb -f "$deb" Package)"); done
version=$(dpkg-deb -f "${debs[0]}" Version)

step "install ${names[*]} with apt, no recommended packages: Depends must be enough"
apt-get install -y -q --no-install-recommends "${debs[@]}" >apt-install.log 2>&1 ||
  { cat apt-install.log; fail "apt-get install of the packages"; }
for name in "${names[@]}"; do
  dpkg-query -W -f='${Status}\n' "$name" | grep -q 'install ok installed' || fail "$name is not installed"
done
dpkg -L "${names[@]}" | sort -u >installed-files

step "the settings file is a conffile, root:vorna 0640"
conffile=/etc/vorna/labelquery.conf
dpkg-query -W -f='${Conffiles}\n' vorna-label-module | grep -q "$conffile" || fail "$conffile is no conffile"
[ "$(stat -c '%U:%G %a' "$conffile")" = "root:vorna 640" ] ||
  fail "$conffile is $(stat -c '%U:%G %a' "$conffile")"

step "every program prints the version and has a manual page"
programs=$(grep '^/usr/bin/vorna-' installed-files)
[ -n "$programs" ] || fail "no program installed"
for p in $programs; do
  name=$(basename "$p")
  out=$("$p" --version)
  [ "$out" = "$name $version" ] || fail "$name --version says '$out', not '$name $version'"
  [ -f "/usr/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
done

# An operator of the station: the account "station", of the group vorna, with a home of its own
# ("operator" is a group of Debian's base system).
useradd --create-home --groups vorna --shell /bin/bash station
as_station() { runuser -u station -- env HOME=/home/station "$@"; }

step "vorna-plantdb creates the demo plant"
as_station vorna-plantdb demo --path /home/station/plant
[ -f /home/station/plant/plant.db ] || fail "no demo plant made"

step "vorna-label-query --json finds a demo label"
as_station vorna-label-query --json --path /home/station/plant 0000100001 >lookup.json ||
  fail "vorna-label-query exited with $?"
grep -q '"NUMERO_CAIXA"' lookup.json || fail "no label in the answer: $(head -c 400 lookup.json)"
grep -q '"history"' lookup.json || fail "no history in the answer"
status=0
as_station vorna-label-query --path /home/station/plant 9999999999 >/dev/null 2>&1 || status=$?
[ $status -eq 2 ] || fail "an unknown box gave exit status $status, not 2"

step "what only a screen needs: a virtual display, a window finder and man (test tools)"
apt-get install -y -q --no-install-recommends xvfb xauth xdotool man-db >apt-tools.log 2>&1 ||
  { cat apt-tools.log; fail "apt-get install of the test tools"; }

step "vorna-host with no database option opens the label screen on the user's demo plant"
cat >host.sh <<'EOF'
#!/bin/bash
# On the virtual display: start the host as the menu entry does, wait for its window, end it.
vorna-host >"$HOME/host.out" 2>&1 &
host=$!
window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Consulta Etiqueta$' | head -n1) || true
name=$([ -n "$window" ] && xdotool getwindowname "$window")
alive=0
kill -0 "$host" 2>/dev/null && alive=1
kill "$host" 2>/dev/null || true
wait "$host" 2>/dev/null || true
echo "window ${window:-none} \"$name\", vorna-host still running: $alive"
[ -n "$window" ] && [ "$alive" = 1 ]
EOF
chmod 755 host.sh
as_station xvfb-run -a /tmp/vorna/host.sh || { cat /home/station/host.out; fail "no label screen appeared"; }
[ -f /home/station/.local/share/vorna/demo-plant/plant.db ] ||
  fail "the demo plant was not built in the user's data folder"
if grep -v 'building the demo plant' /home/station/host.out | grep -q '^vorna-host:'; then
  cat /home/station/host.out
  fail "vorna-host reported a failure"
fi

step "man vorna-label-query"
man -P cat vorna-label-query >man.txt 2>man.err || { cat man.err; fail "man vorna-label-query"; }
grep -q 'vorna-label-query' man.txt || fail "the manual page does not name the program"
grep -q -- '--json' man.txt || fail "the manual page does not list --json"

step "apt-get remove: nothing is left but the settings file"
apt-get remove -y -q "${names[@]}" >apt-remove.log 2>&1 || { cat apt-remove.log; fail "apt-get remove"; }
left=()
while read -r f; do
  [ "$f" = "$conffile" ] && continue
  if [ -e "$f" ] && ! [ -d "$f" ]; then left+=("$f"); fi
done <installed-files
[ ${#left[@]} -eq 0 ] || fail "left after remove: ${left[*]}"
for d in /usr/lib/*/vorna /usr/share/vorna /usr/share/doc/vorna-*; do
  if [ -e "$d" ]; then fail "left after remove: $d"; fi
done
[ -f "$conffile" ] || fail "remove took the settings file"

step "apt-get purge: the settings file goes too"
# Only a package with files left (its conffile) is still known to dpkg, and can be purged.
configured=$(dpkg-query -W -f='${db:Status-Abbrev}${Package}\n' 'vorna-*' | awk '/^rc/ {print substr($0, 4)}')
[ "$configured" = vorna-label-module ] || fail "packages with files left after remove: $configured"
apt-get purge -y -q $configured >apt-purge.log 2>&1 || { cat apt-purge.log; fail "apt-get purge"; }
if [ -e "$conffile" ]; then fail "purge left $conffile"; fi
if [ -e /etc/vorna ]; then fail "purge left /etc/vorna"; fi
if dpkg-statoverride --list "$conffile" >/dev/null; then fail "purge left the stat override of $conffile"; fi
known=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' 'vorna-*' 2>/dev/null | grep -Ev '^(un|pn)' || true)
[ -z "$known" ] || fail "dpkg still knows: $known"
echo "in_root: every step passed"
