# add_described_gauge(<Name> SOURCES ... RESOURCE_SCRIPT <file.rc> FACE <face.txt>
#                     [IMPORTS <lib>...] [KEEPS_INSTANCE])
#
# A gauge module whose face the artwork generator draws when it is built,
# from the short description in FACE: the face, the needle, a lamp's two
# pictures and a click, with face.h (their ids, sizes, pivots and the
# needle's calibration table) and face.rc (the resource lines that carry
# them), all in the build tree where the sources and the resource script
# find them. Editing the description and building again draws it anew.
#
# GAUGE_ARTWORK_PROGRAM is the generator; GAUGE_ARTWORK_TARGET, when set,
# the target that builds it. GAUGE_NEEDS_DIR holds the check of what a
# module needs (the Pentium's instructions, Windows 95's imports), which
# GAUGE_CHECK_NEEDS runs on a module.

# The gauges' tests through the host run its validator first when this is
# on: for a host that has panelhost --validate (--level 5 --strict).
option(GAUGE_VALIDATE "Check each described gauge with panelhost --validate --level 5 --strict first" OFF)
if(GAUGE_VALIDATE)
    set(GAUGE_CHECK_VALIDATE --validate)
else()
    set(GAUGE_CHECK_VALIDATE)
endif()

set(GAUGE_CHECK_NEEDS sh ${GAUGE_NEEDS_DIR}/check_module_needs.sh ${CMAKE_OBJDUMP}
    ${GAUGE_NEEDS_DIR}/windows95_imports.txt)

function(add_described_gauge name)
    cmake_parse_arguments(DG "KEEPS_INSTANCE" "RESOURCE_SCRIPT;FACE" "SOURCES;IMPORTS" ${ARGN})
    if(NOT GAUGE_ARTWORK_PROGRAM)
        message(FATAL_ERROR "${name}: no artwork generator (GAUGE_ARTWORK_PROGRAM) to draw its face")
    endif()
    get_filename_component(face ${DG_FACE} ABSOLUTE)
    set(art_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}-face)
    set(art_files ${art_dir}/face.h ${art_dir}/face.rc ${art_dir}/1.bmp ${art_dir}/2.bmp ${art_dir}/3.bmp
        ${art_dir}/6.bmp ${art_dir}/KLICK1.wav)
    add_custom_command(
        OUTPUT ${art_files}
        COMMAND ${GAUGE_ARTWORK_PROGRAM} --face ${face} --out ${art_dir}
        DEPENDS ${face} ${GAUGE_ARTWORK_TARGET}
        COMMENT "Drawing ${name}'s face from ${DG_FACE}"
        VERBATIM)
    set(keeps_instance)
    if(DG_KEEPS_INSTANCE)
        set(keeps_instance KEEPS_INSTANCE)
    endif()
    add_gauge_module(${name} ${keeps_instance}
        SOURCES ${DG_SOURCES} ${art_dir}/face.h
        RESOURCE_SCRIPT ${DG_RESOURCE_SCRIPT}
        RESOURCE_DIR ${art_dir}
        IMPORTS ${DG_IMPORTS})
    # The resource script takes its lines from face.rc, which the build makes.
    set_source_files_properties(${DG_RESOURCE_SCRIPT} PROPERTIES OBJECT_DEPENDS "${art_files}")
endfunction()
