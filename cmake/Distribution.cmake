# What a panel author installs, and the reference pages made from the
# modules. Included once every module is defined.
get_property(dist_modules GLOBAL PROPERTY GAUGE_MODULES)
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(dist_module_files)
foreach(module IN LISTS dist_modules)
    list(APPEND dist_module_files ${module}.gau)
endforeach()

# build/dist: the modules, the panel file lines that place them (naming the
# module, and naming module and gauge), a reference page per gauge and the
# list of the host's names that --set and scenarios take.
add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${dist_module_files} ${DIST_DIR}
    COMMAND ${WINE_RUN} $<TARGET_FILE_NAME:panelhost> --describe --out ../dist ${dist_module_files}
    COMMAND ${WINE_RUN} $<TARGET_FILE_NAME:panelhost> --names --out ../dist
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DEPENDS panelhost wine_prefix ${dist_modules}
    COMMENT "Making ${DIST_DIR}"
    VERBATIM)

# The list crosses the command line with "," between its names.
string(REPLACE ";" "," dist_module_names "${dist_modules}")
set(reference_pages_args
    -DWINE_RUN=${WINE_RUN} -DBIN_DIR=${CMAKE_BINARY_DIR}/bin -DDOCS_DIR=${CMAKE_SOURCE_DIR}/docs/gauges
    -DMODULES=${dist_module_names})
# Writes docs/gauges/ anew from the modules.
add_custom_target(reference_pages
    COMMAND ${CMAKE_COMMAND} -DMODE=write ${reference_pages_args} -P ${CMAKE_CURRENT_LIST_DIR}/ReferencePages.cmake
    DEPENDS panelhost wine_prefix ${dist_modules}
    VERBATIM)
add_test(NAME docs.reference_pages_are_current
    COMMAND ${CMAKE_COMMAND} -DMODE=check ${reference_pages_args} -P ${CMAKE_CURRENT_LIST_DIR}/ReferencePages.cmake)

# The panel lines run as a panel in both forms, every gauge placed.
add_test(NAME dist.panel_lines_run_in_both_forms
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist-panel-test.sh ${WINE_RUN} ${CMAKE_BINARY_DIR}/dist-test ${dist_module_files}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
