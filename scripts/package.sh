#!/usr/bin/env bash
# Builds the Debian packages of the stations and the plant server from one optimised build
# (no sanitizers) and checks each with lintian: build-pkg/packages/*.deb (docs/packaging.md).
# Expects the machine set up by scripts/install-deps.sh (scripts/test.sh runs it first).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${VORNA_PACKAGE_BUILD_DIR:-build-pkg}
started=$(date +%s)

# Debian's compiler flags: hardening, and build paths mapped away from the debug symbols.
# Given on every run, as CMake keeps a build folder's first flags otherwise.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# The date of the last commit, not of the build, in the packages' changelogs and manual pages.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

# A unity build, as scripts/run.sh makes: quicker, and the test command checks that every
# library still builds that way.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DVORNA_SANITIZE=OFF -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_BENCHMARKS=OFF -DVORNA_MAN_PAGES=ON \
  -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

rm -rf "$BUILD/packages"
(cd "$BUILD" && cpack -G DEB >/dev/null)
rm -rf "$BUILD/packages/_CPack_Packages"

# CPack 3.25's debug symbol packages list their files in md5sums by build path, and lack the
# doc folder Debian's own have: a link to their package's (copyright, changelog).
for ddeb in "$BUILD"/packages/*.ddeb; do
  [ -e "$ddeb" ] || continue
  tree=$(mktemp -d)
  chmod 755 "$tree"
  dpkg-deb -R "$ddeb" "$tree"
  name=$(dpkg-deb -f "$ddeb" Package)
  install -d -m 755 "$tree/usr/share/doc"
  ln -s "${name%-dbgsym}" "$tree/usr/share/doc/$name"
  (cd "$tree" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | sort -z | xargs -0 md5sum >DEBIAN/md5sums)
  dpkg-deb --root-owner-group -Zxz -b "$tree" "$ddeb" >/dev/null
  rm -rf "$tree"
done

# What every installed file must not hold: the path it was built in.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for deb in "$BUILD"/packages/*.deb; do
  dpkg-deb -x "$deb" "$stage"
done
if grep -rlF "$PWD" "$stage"; then
  echo "package.sh: the files above hold the build path $PWD" >&2
  exit 1
fi

# lintian: no error; the warnings left are explained in docs/packaging.md.
status=0
for deb in "$BUILD"/packages/*.deb "$BUILD"/packages/*.ddeb; do
  [ -e "$deb" ] || continue
  lintian --fail-on error "$deb" || status=1
done
[ $status -eq 0 ] || { echo "package.sh: lintian found errors" >&2; exit 1; }

ls "$BUILD"/packages
echo "package.sh: packages made in $(($(date +%s) - started)) s"
