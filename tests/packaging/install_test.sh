#!/usr/bin/env bash
# Installs the Debian packages (scripts/package.sh) as a plant would, with apt, into a
# throwaway Debian 12 root made by mmdebstrap from Debian's packages, so that a dependency the
# packages forget shows instead of being hidden by what the build machine has; then, from the
# installed files only: creates the demo plant, looks a label up, opens the label screen on a
# virtual display, reads a manual page; removes the packages (only the settings file may stay)
# and purges them. The build machine is not changed: the root lives under a temporary folder
# and goes with it.
#
#   install_test.sh PACKAGE_DIR
#
# Exit status 77 (skipped) without root, mmdebstrap or packages. The root reuses the machine's
# apt cache (hard links) and package lists, so that it downloads only what the machine lacks.
set -euo pipefail

packages=${1:?usage: install_test.sh PACKAGE_DIR}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "mmdebstrap --mode=root needs root"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/install-deps.sh)"
compgen -G "$packages/*.deb" >/dev/null || skip "no packages in $packages: run scripts/package.sh first"

sources=/etc/apt/sources.list
[ -s /etc/apt/sources.list.d/debian.sources ] && sources=/etc/apt/sources.list.d/debian.sources

work=$(mktemp -d /tmp/vorna-pkgtest.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debs"
cp "$packages"/*.deb "$work/debs/"
cp "$here/in_root.sh" "$work/"

started=$(date +%s)
# The hooks run on this machine with the root's folder as $1; mmdebstrap mounts /proc, /dev
# and /sys in the root for them and removes them afterwards. The root is not kept (/dev/null).
# Nothing of the test command's environment (offscreen Qt, sanitizer options) enters it.
# dpkg without fsync: the root is thrown away, a crash cannot leave anything to repair.
mmdebstrap --variant=apt --mode=root --quiet \
  --dpkgopt=force-unsafe-io --aptopt='Acquire::Languages "none"' \
  --skip=download/empty \
  --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
  --setup-hook='cp -al /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
  --customize-hook="mkdir -p \"\$1/tmp/vorna\" && cp -a '$work/debs' '$work/in_root.sh' \"\$1/tmp/vorna/\"" \
  --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root bash /tmp/vorna/in_root.sh' \
  bookworm /dev/null "$sources"
echo "install_test: passed in $(($(date +%s) - started)) s"
