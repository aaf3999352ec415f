#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the panel host. With
# no arguments it flies the built-in default, the eight gauges on the default
# panel through a whole flight, into build/panel/: the last frame, a sheet of a
# moment of each phase and the animated preview. Arguments go to the panel host.
# It also makes build/dist/, what a panel author installs.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake -S . -B build
cmake --build build -j"$(nproc)"
# What a panel author installs: the modules, panel file lines, a reference page per gauge.
cmake --build build --target dist
echo "run: the gauges to install, with their panel lines and reference pages, are in build/dist/"

default=0
if [ $# -eq 0 ]; then
    default=1
    set -- --record
fi
status=0
build/wine-run build/bin/panelhost.exe --out build/panel "$@" || status=$?
build/wine-run --stop
if [ $status -eq 0 ] && [ $default -eq 1 ]; then
    echo "The default flight is in build/panel/: panel-animation.png (animated; open it in a web browser),"
    echo "panel-frames.png (a moment of each phase) and panel.png (its last frame)."
fi
exit $status
