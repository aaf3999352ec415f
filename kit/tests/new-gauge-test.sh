#!/usr/bin/env bash
# tools/new-gauge.sh in both forms, outside the sources: in a copy of this
# tree (the gauge's folder and its CMake line) and as a project of its own,
# which builds against the kit installed from BUILD, passes its own tests
# and shows, after its scenario, the picture REFERENCE.png. Neither keeps
# a name of the template's. Bad names are refused.
#
#   new-gauge-test.sh SOURCE_DIR BUILD_DIR WORK_DIR REFERENCE.png
set -u
source_dir=$1 build_dir=$2 work=$3 reference=$4
expect_run="sh $source_dir/tests/expect-run.sh"
rm -rf "$work"
mkdir -p "$work/tree"
fail() {
    echo "new-gauge-test: $*"
    exit 1
}

# A copy of the tree's files as they stand; the kit is installed from this
# tree's build.
(cd "$source_dir" && git ls-files -z | xargs -0 cp --parents -t "$work/tree") || fail "cannot copy the tree"
tree=$work/tree
new_gauge=$tree/tools/new-gauge.sh

for refused in "1Altimeter|no module and C\+\+ name" "Alti_meter|no module and C\+\+ name" "Nul|a Windows device" \
    "Int|a name C\+\+ or the kit takes" "MyTemplateGauge|the template's own name" "LubeDual1|built already" \
    "lubedual1|built already" "Altimeter1 --variable altitude|no host variable 'altitude'" \
    "Altimeter1 --variable pitot_heat|no tooltip for pitot_heat; name one with --tooltip: throttles" \
    "Altimeter1 --tooltip heading|no tooltip 'heading'" "Altimeter1 --variable|^usage"; do
    $expect_run "$([[ ${refused#*|} == ^usage ]] && echo 2 || echo 1)" "${refused#*|}" $new_gauge ${refused%%|*} ||
        fail "not refused: ${refused%%|*}"
done

$expect_run 0 "^    tools/run.sh --gauges build/bin gauges/altimeter1/Altimeter1.cfg$" \
    $new_gauge Altimeter1 --variable oil_temperature_2 || fail "the in-tree form"
grep -qxF "            gauges/altimeter1" "$tree/CMakeLists.txt" || fail "no CMake line for gauges/altimeter1"
grep -q 'host_variable("oil_temperature_2")' "$tree/gauges/altimeter1/altimeter1.cpp" || fail "not on oil_temperature_2"
$expect_run 1 "gauges/altimeter1 is there already" $new_gauge Altimeter1 || fail "made twice"

# The kit as this tree's build installs it.
cmake --install "$build_dir" --prefix "$work/kit" >/dev/null || fail "cannot install the kit"
out=$work/Altimeter1
$expect_run 0 "^    $out/tools/run.sh$" $new_gauge Altimeter1 --variable oil_temperature_2 --out "$out" \
    --kit "$work/kit" || fail "the --out form"
for made in "$tree/gauges/altimeter1" "$out"; do
    ! grep -rqiE 'template_?gauge' "$made" || fail "$made keeps the template's names: $(grep -rliE 'template_?gauge' "$made")"
    [ -z "$(find "$made" -iname '*template*')" ] || fail "$made keeps the template's names in file names"
done
diff -r "$tree/gauges/altimeter1" "$out/altimeter1" || fail "the two forms made different gauges"

# The project's own two commands: its tests, then its first picture (the
# default flight) and the picture after its scenario.
"$out/.ci/run" || fail "the project's own tests fail"
"$out/tools/run.sh" || fail "the project's first picture"
"$out/tools/run.sh" --seconds 30 --scenario "$out/altimeter1/Altimeter1.scenario" "$out/altimeter1/Altimeter1.cfg" ||
    fail "the gauge does not fly its scenario"
cmp "$out/build/panel/after-click.png" "$reference" ||
    fail "$out/build/panel/after-click.png is not the picture of $reference"

# The copy of the tree builds the gauge from its CMake line (the gauge and
# what it needs alone: the frame and the artwork generator), and the host
# describes the same module as the project's. The decoder's sources are
# fetched by the set-up, not kept in git: the copy builds with ours.
cmake -S "$tree" -B "$tree/build" -DWITH_NATIVE_CHECKS=OFF -DZYDIS_SOURCE_DIR="$source_dir/third_party/zydis" \
    -DZYCORE_INCLUDE_DIR="$source_dir/third_party/zycore/include" >"$work/tree-build.log" 2>&1 &&
    cmake --build "$tree/build" -j2 --target Altimeter1 >>"$work/tree-build.log" 2>&1 ||
    fail "the copy of the tree does not build Altimeter1 (see $work/tree-build.log)"
for form in tree project; do
    module=$([ $form = tree ] && echo "$tree/build/bin" || echo "$out/build/bin")/Altimeter1.gau
    "$out/build/wine-run" "$work/kit/bin/panelhost.exe" --describe --out "$work/$form-page" "$module" >/dev/null ||
        fail "the host cannot describe $module"
done
"$out/build/wine-run" --stop
diff "$work/tree-page/Altimeter1.md" "$work/project-page/Altimeter1.md" || fail "the two forms built different gauges"
