# The gauge kit, installed: add_gauge_module and add_described_gauge, the
# frame (GaugeKit) and the click sound (ClickSound) they link, the Wine
# environment (WINE_RUN, the wine_prefix target) and the panel host
# (PANELHOST_PROGRAM), the gauge check (GAUGE_CHECK_SCRIPT) and the check
# of what a module needs (GAUGE_CHECK_NEEDS, the host's validator) the tests
# use.
# Configure with this folder's toolchain-i686-mingw.cmake.
get_filename_component(GAUGEKIT_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../../.. ABSOLUTE)

include(${CMAKE_CURRENT_LIST_DIR}/GaugeKitTargets.cmake)
set(GAUGE_MODULE_DEF ${CMAKE_CURRENT_LIST_DIR}/module.def)
include(${CMAKE_CURRENT_LIST_DIR}/GaugeModule.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)

set(GAUGE_ARTWORK_PROGRAM ${GAUGEKIT_PREFIX}/bin/artwork)
set(PANELHOST_PROGRAM ${GAUGEKIT_PREFIX}/bin/panelhost.exe)
set(GAUGE_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_gauge.sh)
include(${CMAKE_CURRENT_LIST_DIR}/DescribedGauge.cmake)
