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
# the target that builds it. GAUGE_CHECK_NEEDS, the host's validator at
# its first level, checks what a module needs (the Pentium's instructions,
# Windows 95's and DirectSound's functions); WINE_RUN and PANELHOST_PROGRAM
# are set before this is included.
set(GAUGE_CHECK_NEEDS ${WINE_RUN} ${PANELHOST_PROGRAM} --validate --level 1 --strict)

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
