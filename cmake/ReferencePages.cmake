# Each gauge's reference page, as panelhost --describe makes it from the
# module, against the committed one under docs/gauges/.
#
#   cmake -DMODE=check|write -DWINE_RUN=... -DBIN_DIR=... -DDOCS_DIR=... -DMODULES=A,B -P ReferencePages.cmake
#
# check fails, naming every stale page, when a page differs from what the
# module says today; write makes the pages anew.
string(REPLACE "," ";" MODULES "${MODULES}")
set(stale)
foreach(module IN LISTS MODULES)
    execute_process(COMMAND ${WINE_RUN} panelhost.exe --describe ${module}.gau
        WORKING_DIRECTORY ${BIN_DIR}
        OUTPUT_VARIABLE page ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "panelhost --describe ${module}.gau ended with ${status}: ${errors}")
    endif()
    set(file ${DOCS_DIR}/${module}.md)
    if(MODE STREQUAL "write")
        file(WRITE ${file} "${page}")
        message(STATUS "wrote ${file}")
        continue()
    endif()
    if(EXISTS ${file})
        file(READ ${file} committed)
    else()
        set(committed "")
    endif()
    if(NOT committed STREQUAL page)
        list(APPEND stale ${file})
    endif()
endforeach()
if(stale)
    list(JOIN stale "\n  " stale_list)
    message(FATAL_ERROR "These reference pages are not what the modules say today:\n  ${stale_list}\n"
        "Make them anew with: cmake --build build --target reference_pages")
endif()
