# What a panel author installs, and the reference pages made from the
# modules. Included once every module is defined.
get_property(dist_modules GLOBAL PROPERTY GAUGE_MODULES)
set(DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(dist_module_files)
foreach(module IN LISTS dist_modules)
    list(APPEND dist_module_files ${module}.gau)
endforeach()

# Its readme as a panel author's editor of the day reads it: plain text with
# CRLF line ends.
set(DIST_README ${CMAKE_BINARY_DIR}/dist-README.txt)
configure_file(${CMAKE_SOURCE_DIR}/docs/dist-readme.txt ${DIST_README} @ONLY NEWLINE_STYLE CRLF)

# build/dist: the modules, the panel file lines that place them (naming the
# module, and naming module and gauge), a reference page per gauge, the
# list of the host's names that --set and scenarios take, and the readme
# that says what each file is and where it goes.
add_custom_target(dist
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${dist_module_files} ${DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${DIST_README} ${DIST_DIR}/README.txt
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

# The readme names every file of the folder, in CRLF lines of plain text.
add_test(NAME dist.readme_says_every_file
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist-readme-test.sh ${DIST_README} ${dist_module_files} panel.cfg
        panel-named.cfg names.txt README.txt)

# The panel lines run as a panel in both forms, every gauge placed.
add_test(NAME dist.panel_lines_run_in_both_forms
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/dist-panel-test.sh ${WINE_RUN} ${CMAKE_BINARY_DIR}/dist-test ${dist_module_files}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
