# The instruction decoder the validator reads a module's code with: Zydis 4
# and the headers of Zycore, both MIT-licensed, from Debian's source
# packages, which tools/setup.sh fetches into third_party/. Built here with
# the cross compiler as a static library of the host: the decoder and its
# tables only (Zydis calls nothing of Zycore; it needs its headers).
set(ZYDIS_SOURCE_DIR ${CMAKE_SOURCE_DIR}/third_party/zydis CACHE PATH "Zydis 4's sources")
set(ZYCORE_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/third_party/zycore/include CACHE PATH "Zycore's headers")
if(NOT EXISTS ${ZYDIS_SOURCE_DIR}/include/Zydis/Zydis.h OR NOT EXISTS ${ZYCORE_INCLUDE_DIR}/Zycore/Zycore.h)
    message(FATAL_ERROR "The decoder's sources are missing from third_party/: run tools/setup.sh")
endif()
add_library(Zydis STATIC
    ${ZYDIS_SOURCE_DIR}/src/Decoder.c
    ${ZYDIS_SOURCE_DIR}/src/DecoderData.c
    ${ZYDIS_SOURCE_DIR}/src/MetaInfo.c
    ${ZYDIS_SOURCE_DIR}/src/Mnemonic.c
    ${ZYDIS_SOURCE_DIR}/src/Register.c
    ${ZYDIS_SOURCE_DIR}/src/SharedData.c
    ${ZYDIS_SOURCE_DIR}/src/String.c
    ${ZYDIS_SOURCE_DIR}/src/Utils.c
    ${ZYDIS_SOURCE_DIR}/src/Zydis.c
    ${ZYDIS_SOURCE_DIR}/src/Formatter.c
    ${ZYDIS_SOURCE_DIR}/src/FormatterBase.c
    ${ZYDIS_SOURCE_DIR}/src/FormatterBuffer.c
    ${ZYDIS_SOURCE_DIR}/src/FormatterATT.c
    ${ZYDIS_SOURCE_DIR}/src/FormatterIntel.c)
target_include_directories(Zydis SYSTEM PUBLIC ${ZYDIS_SOURCE_DIR}/include ${ZYCORE_INCLUDE_DIR})
target_include_directories(Zydis PRIVATE ${ZYDIS_SOURCE_DIR}/src)
target_compile_definitions(Zydis PUBLIC ZYDIS_STATIC_BUILD ZYCORE_STATIC_BUILD)
# Not our code: its warnings are not ours to mend.
target_compile_options(Zydis PRIVATE -w)
