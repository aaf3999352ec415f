#!/usr/bin/env bash
# Installs what is missing, builds the gauge against the kit and runs its
# tests under Wine. The kit's prefix is GAUGEKIT_PREFIX, or the one named in
# tools/kit-prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/kit.sh
build_against_kit

status=0
ctest --test-dir build --timeout 300 --output-on-failure || status=$?
build/wine-run --stop
exit $status
