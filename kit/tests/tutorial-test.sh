#!/usr/bin/env bash
# The tutorial as a reader follows it: the gauge it starts from, made with
# --out against the kit installed from BUILD, then each step, a diff block
# of the page in its order, applied, built and tested with the project's
# own .ci/run, whose test flies the project's scenario; each step's picture
# is the one the page shows (PICTURES/step-N.png, N from 0).
#
#   tutorial-test.sh SOURCE_DIR BUILD_DIR WORK_DIR PAGE.md PICTURES_DIR
set -u
source_dir=$1 build_dir=$2 work=$3 page=$4 pictures=$5
rm -rf "$work"
mkdir -p "$work/steps"
fail() {
    echo "tutorial-test: $*"
    exit 1
}

# The page's diff blocks, one file each, in the page's order.
awk -v dir="$work/steps" '
    /^```diff$/ { n++; file = dir "/" n ".diff"; next }
    /^```/ { file = ""; next }
    file != "" { print > file }' "$page"
steps=$(ls "$work/steps" | wc -l)
[ "$steps" -gt 0 ] || fail "$page has no diff block"

cmake --install "$build_dir" --prefix "$work/kit" >/dev/null || fail "cannot install the kit"
project=$work/EngineOil2
"$source_dir/tools/new-gauge.sh" EngineOil2 --variable oil_temperature_2 --out "$project" --kit "$work/kit" >/dev/null ||
    fail "cannot make the gauge"

for step in $(seq 0 "$steps"); do
    if [ "$step" -gt 0 ]; then
        # Outside any repository, whatever folder holds the work.
        (cd "$project" && GIT_CEILING_DIRECTORIES=$work git apply "$work/steps/$step.diff") || fail "step $step does not apply"
    fi
    # The validator's fifth level, many install and kill cycles, for the
    # last step; the steps before it up to the third (one lifecycle).
    level=$([ "$step" -eq "$steps" ] && echo 5 || echo 3)
    GAUGE_VALIDATE_LEVEL=$level "$project/.ci/run" >"$work/step-$step.log" 2>&1 ||
        fail "step $step: the project's tests fail (see $work/step-$step.log)"
    # The project's test has flown the scenario, as the page says.
    flown=$project/build/engine_oil2/EngineOil2-test/flight/after-click.png
    cmp "$flown" "$pictures/step-$step.png" || fail "step $step: $flown is not $pictures/step-$step.png"
done
"$project/build/wine-run" --stop

# The last step's click plays through DirectSound.
i686-w64-mingw32-objdump -p "$project/build/bin/EngineOil2.gau" | grep -qw DirectSoundCreate ||
    fail "the gauge imports no DirectSoundCreate"
