#!/usr/bin/env bash
# Sets up everything and runs the label query on the embedded demo plant: installs the
# packages, builds, creates the demo plant if it is absent, and starts the host program,
# which opens the label query screen. Extra arguments go to the host (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD=${VORNA_BUILD_DIR:-build}
# Optimised without debug information, each library compiled as a few large units (Qt's headers
# are read a few times instead of once per source): the first start on a two-core machine takes
# about two minutes instead of five.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON -DVORNA_BUILD_TESTS=OFF >/dev/null
# Only what this job runs: the host, the module with its plug-ins (database links, speakers,
# translations) and the plant loader. The other tools build when asked for, e.g.
#   cmake --build build --target vorna-label-query vorna-search
cmake --build "$BUILD" -j"$(nproc)" --target vorna-host vorna-plantdb

# The demo plant, unless the arguments name another database (the host refuses two).
PLANT=${VORNA_DEMO_PLANT:-$PWD/$BUILD/demo-plant}
DATABASE=(--path "$PLANT")
for arg in "$@"; do
  case "$arg" in
    --engine* | --path* | --plant* | --host* | --pg-host* | --port* | --pg-port* | --database* | \
      --pg-database* | --oracle* | --odbc*) DATABASE=() ;;
  esac
done
if [ ${#DATABASE[@]} -gt 0 ]; then
  if [ ! -f "$PLANT/plant.db" ]; then
    echo "Creating the demo plant in $PLANT"
    "$BUILD/bin/vorna-plantdb" demo --path "$PLANT"
  fi
  echo "Demo plant: $PLANT (sample box numbers and barcodes: db/demo/README.md)"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  # No screen to show the window on: run it on a virtual one.
  exec xvfb-run -a "$BUILD/bin/vorna-host" "${DATABASE[@]}" "$@"
fi
exec "$BUILD/bin/vorna-host" "${DATABASE[@]}" "$@"
