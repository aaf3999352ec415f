#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"

status=0
ctest --test-dir build -j"$(nproc)" --timeout 300 --output-on-failure || status=$?
build/wine-run --stop
exit $status
