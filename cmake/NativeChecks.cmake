# The Windows-free code under the sanitizers and the fuzz targets: a native
# 32-bit tree of its own beside the cross build, built with the
# distribution's clang (tools/setup.sh installs it with its runtimes and
# the 32-bit C++ library).
include(ExternalProject)

if(NOT EXISTS ${CMAKE_SOURCE_DIR}/tests/native/CMakeLists.txt)
    message(FATAL_ERROR "The native checks are missing from tests/native")
endif()

set(NATIVE_CHECKS_BUILD_DIR ${CMAKE_BINARY_DIR}/native-checks)
ExternalProject_Add(native_checks
    SOURCE_DIR ${CMAKE_SOURCE_DIR}/tests/native
    BINARY_DIR ${NATIVE_CHECKS_BUILD_DIR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14
    INSTALL_COMMAND ""
    BUILD_ALWAYS TRUE
    USES_TERMINAL_BUILD TRUE)

# Each fuzz target's short run over its seeds, in the native tree.
add_test(NAME native_sanitized_fuzz
    COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${NATIVE_CHECKS_BUILD_DIR} --output-on-failure --no-tests=error)
