#!/usr/bin/env bash
# A new gauge from the template (kit/template): a needle on one host
# variable over a face drawn from face.txt, its reading in digits, a tooltip
# and a click that sends a key event; its layout.h, its CMake line, its test
# through the host, a panel file and a scenario.
#
#   tools/new-gauge.sh NAME [--variable V] [--tooltip T] [--out DIR] [--kit PREFIX]
#
# NAME is the module's name (NAME.gau) and the gauge's. --variable names the
# host variable as gaugekit/host_variables.h does (oil_temperature_1 when
# left out), --tooltip one of the host's tooltips there (the variable's own
# when the host has one). Without --out the gauge goes to gauges/<name>/ in
# this tree; with it DIR becomes a project of its own that builds against
# the kit installed in PREFIX (build/kit when left out, installed there
# from build/ when it is missing).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
template=$top/kit/template
usage() {
    echo "usage: tools/new-gauge.sh NAME [--variable V] [--tooltip T] [--out DIR] [--kit PREFIX]" >&2
    exit 2
}
refuse() {
    echo "new-gauge: $*" >&2
    exit 1
}

[ $# -ge 1 ] || usage
name=$1
shift
variable=oil_temperature_1 tooltip= out= kit=$top/build/kit
while [ $# -gt 0 ]; do
    [ $# -ge 2 ] || usage
    case $1 in
    --variable) variable=$2 ;;
    --tooltip) tooltip=$2 ;;
    --out) out=$2 ;;
    --kit) kit=$2 ;;
    *) usage ;;
    esac
    shift 2
done

# The module's file name, the gauge's name and, in lower case with words
# split by '_', its folder and C++ namespace.
[[ $name =~ ^[A-Za-z][A-Za-z0-9]{0,30}$ ]] ||
    refuse "'$name' is no module and C++ name: a letter, then up to 30 letters and digits"
folder=$(sed -E 's/([a-z0-9])([A-Z])/\1_\2/g' <<<"$name" | tr '[:upper:]' '[:lower:]')
case ${name,,} in
con | prn | aux | nul | com[1-9] | lpt[1-9]) refuse "'$name' is the name of a Windows device" ;;
*template*) refuse "'$name' holds the template's own name" ;;
esac
keywords=" alignas alignof and asm auto bitand bitor bool break case catch char class compl concept const
    consteval constexpr constinit continue decltype default delete do double else enum explicit export extern
    false float for friend goto if inline int long mutable namespace new noexcept not nullptr operator or
    private protected public register requires return short signed sizeof static struct switch template this
    throw true try typedef typeid typename union unsigned using virtual void volatile while xor std face
    gaugekit layout "
[[ " ${keywords//$'\n'/ } " == *" $folder "* ]] && refuse "'$name' gives the namespace '$folder', a name C++ or the kit takes"

# The host's variable names: a row for each engine is named twice, with _1
# and _2.
names=$(tr '\n' ' ' <"$top/gaugekit/host_variables.h" |
    grep -oE '\.name = "[a-z0-9_]+", +\.each_engine = (true|false)' |
    sed -E 's/\.name = "([a-z0-9_]+)", +\.each_engine = (true|false)/\1 \2/' |
    while read -r stem each; do
        if [ "$each" = true ]; then echo "${stem}_1 ${stem}_2"; else echo "$stem"; fi
    done | tr '\n' ' ')
[[ " $names " == *" $variable "* ]] || refuse "no host variable '$variable'; the host's names are: $names"
stem=${variable%_[12]}
tooltips=$(sed -n '/tooltips\[\] = {/,/^};/p' "$top/gaugekit/host_variables.h" | grep -oE '\.name = "[a-z_]+"' | cut -d'"' -f2)
if [ -z "$tooltip" ]; then
    grep -qx "$stem" <<<"$tooltips" ||
        refuse "the host has no tooltip for $stem; name one with --tooltip:" $tooltips
    tooltip=$stem
fi
grep -qx "$tooltip" <<<"$tooltips" || refuse "no tooltip '$tooltip'; the host's tooltips are:" $tooltips

if [ -n "$out" ]; then
    [ ! -e "$out" ] || [ -z "$(ls -A "$out")" ] || refuse "$out is there already and not empty"
    dest=$out/$folder
else
    dest=$top/gauges/$folder
    [ ! -e "$dest" ] || refuse "gauges/$folder is there already"
    grep -rqiE "(add_gauge_module|add_described_gauge)\\($name\b" "$top/gauges" "$top/CMakeLists.txt" &&
        refuse "a module '$name' is built already"
    # Windows finds a module whatever the case of its name.
    ! ls "$top/resources" | grep -qix "$name" || refuse "a module '$name' is built already"
fi

# The template with its names replaced: the module and gauge name, the
# folder and namespace, and the variable with its tooltip and label.
instantiate() {
    sed -e "s/TemplateGauge/$name/g" -e "s/template_gauge/$folder/g" \
        -e "s/\"oil_temperature_1\"/\"$variable\"/" -e "s/tooltip::oil_temperature;/tooltip::$tooltip;/" "$1" >"$2"
}
mkdir -p "$dest"
for file in CMakeLists.txt layout.h face.txt; do instantiate "$template/$file" "$dest/$file"; done
instantiate "$template/template_gauge.cpp" "$dest/$folder.cpp"
instantiate "$template/template_gauge.rc" "$dest/$folder.rc"
instantiate "$template/TemplateGauge.cfg" "$dest/$name.cfg"
instantiate "$template/TemplateGauge.scenario" "$dest/$name.scenario"
if [ "$stem" != oil_temperature ]; then
    label=$(cut -d_ -f1 <<<"$stem" | tr '[:lower:]' '[:upper:]' | cut -c1-10)  # a word: longer ones meet the numbers
    sed -i -e "s/^label OIL C  */label $label  /" "$dest/face.txt"
    sed -i -e "s/^# Through the warm-up: the needle rises with the oil temperature./# Through the start and the warm-up./" "$dest/$name.scenario"
fi

if [ -n "$out" ]; then
    if [ ! -f "$kit/lib/cmake/GaugeKit/GaugeKitConfig.cmake" ]; then
        [ -d "$top/build" ] || refuse "no kit in $kit and no build/ to install it from (run tools/test.sh first)"
        cmake --install "$top/build" --prefix "$kit" >/dev/null
    fi
    cp -r "$top/kit/standalone/." "$out/"
    for file in CMakeLists.txt tools/run.sh; do
        sed -i -e "s/TemplateGauge/$name/g" -e "s/template_gauge/$folder/g" "$out/$file"
    done
    (cd "$kit" && pwd) >"$out/tools/kit-prefix"
    echo "new-gauge: made the project $out; its first picture:"
    echo "    $out/tools/run.sh"
else
    sed -i -E "s|^(            kit/template)\$|\\1\\n            gauges/$folder|" "$top/CMakeLists.txt"
    echo "new-gauge: made gauges/$folder; its first picture:"
    echo "    tools/run.sh --gauges build/bin gauges/$folder/$name.cfg"
fi
[ "$stem" = oil_temperature ] || echo "new-gauge: set the scale of $variable in $dest/face.txt (range, marks, numbers)"
