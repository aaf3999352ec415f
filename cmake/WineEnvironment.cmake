# Everything the tests need to run the Windows programs under Wine, made by
# the build: a 32-bit prefix inside the build tree, created once before any
# test runs (a prefix made lazily by tests in parallel fails at random), an
# ALSA configuration whose default device is a null sink so that DirectSound
# opens without a sound card, a fixed-pitch face for "Courier New" texts,
# and the wrapper that CTest runs programs with.

find_program(WINE_PROGRAM wine REQUIRED)
find_program(WINESERVER_PROGRAM wineserver PATHS /usr/lib/wine REQUIRED)

set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(WINE_ALSA_CONFIG ${CMAKE_BINARY_DIR}/wine-alsa.conf)
set(WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-alsa.conf.in ${WINE_ALSA_CONFIG} @ONLY)
# A second configuration, for a test that checks what reaches the device.
set(WINE_SOUND_CAPTURE ${CMAKE_BINARY_DIR}/sound-capture.raw)
set(WINE_ALSA_CAPTURE_CONFIG ${CMAKE_BINARY_DIR}/wine-alsa-capture.conf)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-alsa-capture.conf.in ${WINE_ALSA_CAPTURE_CONFIG} @ONLY)
# A third, of a machine without any sound device.
set(WINE_ALSA_NO_DEVICE_CONFIG ${CMAKE_BINARY_DIR}/wine-alsa-no-device.conf)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-alsa-no-device.conf.in ${WINE_ALSA_NO_DEVICE_CONFIG} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${WINE_RUN}
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_custom_command(
    OUTPUT ${WINE_PREFIX}/.created
    COMMAND ${WINE_RUN} --create-prefix
    DEPENDS ${WINE_RUN}
    COMMENT "Creating the Wine prefix"
    VERBATIM)
add_custom_target(wine_prefix ALL DEPENDS ${WINE_PREFIX}/.created)

set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_RUN})
