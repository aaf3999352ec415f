#!/usr/bin/env bash
# Installs what is missing, builds the gauge against the kit and runs its
# tests under Wine. The kit's prefix is GAUGEKIT_PREFIX, or the one named in
# tools/kit-prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/kit.sh

"$GAUGEKIT_PREFIX/share/gaugekit/setup.sh"
cmake -S . -B build -DGaugeKit_DIR="$GAUGEKIT_PREFIX/lib/cmake/GaugeKit"
cmake --build build -j2

status=0
ctest --test-dir build --timeout 300 --output-on-failure || status=$?
build/wine-run --stop
exit $status
