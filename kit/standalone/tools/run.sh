#!/usr/bin/env bash
# Installs what is missing, builds the gauge against the kit and runs the
# panel host: with no arguments it flies the default flight with the gauge
# on its panel file, into build/panel/. Arguments go to the panel host.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/kit.sh
build_against_kit

if [ $# -eq 0 ]; then
    set -- template_gauge/TemplateGauge.cfg
fi
status=0
build/wine-run "$GAUGEKIT_PREFIX/bin/panelhost.exe" --gauges build/bin --out build/panel "$@" || status=$?
build/wine-run --stop
[ $status -eq 0 ] && echo "The picture is build/panel/panel.png."
exit $status
