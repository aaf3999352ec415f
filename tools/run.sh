#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the panel host on its
# built-in default: every gauge module it finds beside itself, each drawn to
# a PNG in build/panel/.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"

mkdir -p build/panel
status=0
build/wine-run build/bin/panelhost.exe --out build/panel "$@" || status=$?
build/wine-run --stop
exit $status
