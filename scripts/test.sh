#!/usr/bin/env bash
# Sets up everything and runs every test: installs the packages, builds the sanitizer build and
# the Debian packages (scripts/package.sh), starts a throwaway PostgreSQL server on a unix
# socket, runs ctest headless, stops the server (also when tests fail) and ends with ctest's
# summary.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD=${VORNA_TEST_BUILD_DIR:-build-asan}
PACKAGE_BUILD=${VORNA_PACKAGE_BUILD_DIR:-build-pkg}
cmake -S . -B "$BUILD" -G Ninja -DVORNA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
  -DVORNA_PACKAGE_DIR="$PWD/$PACKAGE_BUILD/packages" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"

# The Debian packages, from an optimised build of their own, made before ctest so that the
# packaging test (label packaging) only installs and uses them. VORNA_PACKAGES=0 skips this
# (the test then skips too, or uses packages made earlier).
if [ "${VORNA_PACKAGES:-1}" != 0 ]; then
  VORNA_PACKAGE_BUILD_DIR=$PACKAGE_BUILD bash scripts/package.sh
fi

eval "$(scripts/pg-test-cluster.sh start)"
ROOT=$PWD
trap '"$ROOT/scripts/pg-test-cluster.sh" stop' EXIT

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

cd "$BUILD"
ctest --output-on-failure --timeout 900 -j"$(nproc)" "$@"
