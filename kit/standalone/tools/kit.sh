# The kit's prefix: GAUGEKIT_PREFIX, or the one tools/kit-prefix names; and
# the build against it, once what it needs is installed.
GAUGEKIT_PREFIX=${GAUGEKIT_PREFIX:-$(cat tools/kit-prefix)}
if [ ! -f "$GAUGEKIT_PREFIX/lib/cmake/GaugeKit/GaugeKitConfig.cmake" ]; then
    echo "no gauge kit in $GAUGEKIT_PREFIX (cmake --install puts it there)" >&2
    exit 1
fi

build_against_kit() {
    "$GAUGEKIT_PREFIX/share/gaugekit/setup.sh"
    cmake -S . -B build -DGaugeKit_DIR="$GAUGEKIT_PREFIX/lib/cmake/GaugeKit"
    cmake --build build -j2
}
