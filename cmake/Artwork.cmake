# The artwork generator is a native program (the machine's own compiler),
# built in a tree of its own beside the cross build.
include(ExternalProject)

if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tools/artwork/CMakeLists.txt)
    message(FATAL_ERROR "The artwork generator is missing from tools/artwork")
endif()

set(ARTWORK_BUILD_DIR ${CMAKE_BINARY_DIR}/artwork-native)
ExternalProject_Add(artwork_native
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools/artwork
    BINARY_DIR ${ARTWORK_BUILD_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    USES_TERMINAL_BUILD TRUE)

# Writes every bitmap and sound anew into resources/, with the contact sheet
# beside them: the generator's own regenerate target, run in its tree.
add_custom_target(regenerate
    COMMAND ${CMAKE_COMMAND} --build ${ARTWORK_BUILD_DIR} --target regenerate
    DEPENDS artwork_native
    VERBATIM)

add_custom_target(contact_sheet
    COMMAND ${ARTWORK_BUILD_DIR}/artwork --contact-sheet ${CMAKE_BINARY_DIR}/contact-sheet.png
    DEPENDS artwork_native
    VERBATIM)

# The generator's own tests, among them that the committed files are what
# it makes today.
add_test(NAME artwork COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${ARTWORK_BUILD_DIR} --output-on-failure)
