#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the panel host on its
# built-in default: every gauge module it finds beside itself, each drawn to
# a PNG in build/panel/; and makes build/dist/, what a panel author installs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"
# What a panel author installs: the modules, panel file lines, a reference page per gauge.
cmake --build build --target dist
echo "run: the gauges to install, with their panel lines and reference pages, are in build/dist/"

mkdir -p build/panel
status=0
build/wine-run build/bin/panelhost.exe --out build/panel "$@" || status=$?
build/wine-run --stop
exit $status
