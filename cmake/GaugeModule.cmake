# add_gauge_module(<Deliverable> SOURCES ... RESOURCE_SCRIPT <file.rc>
#                  [DESIGN <row>] [IMPORTS <lib>...] [KEEPS_INSTANCE]
#                  [ENTRY <symbol>] [DEFINITIONS ...] [TEST_FIXTURE])
#
# Builds <Deliverable>.gau: a 32-bit DLL without the C runtime's start-up
# code or any of its library, that exports exactly Linkage and ImportTable
# (the module-definition file turns the export-everything default off) and
# imports only the system libraries it names.
#
# Twins share their sources and differ by one row of a design table: DESIGN
# names the row, which the source picks up as GAUGE_DESIGN. The resource
# script names its bitmaps by file name alone; they are found in the
# deliverable's own folder, resources/<Deliverable>/ (a test fixture's beside
# its script instead). ENTRY names another library entry point, for a test
# fixture whose entry point does more than answer.

# The original Pentium, as many of the simulator's machines were. Another
# processor is for measuring against only (pentium2, say, for the P6): the
# suite's check of what the modules need refuses anything but the Pentium's.
set(GAUGE_PROCESSOR pentium CACHE STRING "The processor the gauge modules are built for")

set(GAUGE_COMPILE_OPTIONS
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-threadsafe-statics
    # x87 arithmetic, none of the P6's instructions (cmov, fcomi), no MMX or
    # SSE.
    -march=${GAUGE_PROCESSOR} -mfpmath=387
    # No C runtime is linked: loops stay loops and never become calls of
    # memset, memcpy or strlen, and copies of records are written inline.
    -fno-tree-loop-distribute-patterns -minline-all-stringops)

set(GAUGE_MODULE_DEF ${CMAKE_CURRENT_LIST_DIR}/../gaugekit/module.def)

function(add_gauge_module name)
    cmake_parse_arguments(GM "KEEPS_INSTANCE;TEST_FIXTURE" "RESOURCE_SCRIPT;DESIGN;ENTRY" "SOURCES;IMPORTS;DEFINITIONS" ${ARGN})
    add_library(${name} SHARED ${GM_SOURCES} ${GM_RESOURCE_SCRIPT})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".gau" OUTPUT_NAME ${name})
    target_compile_definitions(${name} PRIVATE ${GM_DEFINITIONS})
    if(GM_DESIGN)
        target_compile_definitions(${name} PRIVATE GAUGE_DESIGN=${GM_DESIGN})
    endif()
    if(GM_ENTRY)
        set(entry ${GM_ENTRY})
    elseif(GM_KEEPS_INSTANCE)
        set(entry _gaugekit_entry_keeping_instance@12)
    else()
        set(entry _gaugekit_entry@12)
    endif()
    target_link_libraries(${name} PRIVATE GaugeKit)
    target_link_options(${name} PRIVATE
        -nostdlib -Wl,--entry,${entry} -Wl,--no-seh
        # Nothing newer than the Windows of the simulator's day.
        -Wl,--subsystem,windows:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0
        ${GAUGE_MODULE_DEF})
    # The system's libraries alone, and the compiler's own helpers (64-bit
    # division): a call of the C runtime fails the link.
    target_link_libraries(${name} PRIVATE ${GM_IMPORTS} kernel32 gcc)
    if(GM_TEST_FIXTURE)
        get_filename_component(resource_dir ${GM_RESOURCE_SCRIPT} DIRECTORY)
        if(NOT IS_ABSOLUTE "${resource_dir}")
            set(resource_dir ${CMAKE_CURRENT_SOURCE_DIR}/${resource_dir})
        endif()
    else()
        set(resource_dir ${RESOURCES_DIR}/${name})
        if(NOT IS_DIRECTORY ${resource_dir})
            message(FATAL_ERROR "${name}: no resource folder ${resource_dir}")
        endif()
        set_property(GLOBAL APPEND PROPERTY GAUGE_MODULES ${name})
    endif()
    target_include_directories(${name} PRIVATE ${resource_dir})
endfunction()
