# The kit for a gauge of an author's own, as cmake --install puts it in a
# prefix: the frame and the click sound (libraries and headers), the cross
# toolchain, the CMake functions that build a module and draw its face, the
# Wine environment the tests run in, the check that loads a gauge through
# the host and the check of what a module needs, the panel host and the artwork generator (a native program,
# installed as it is built; it draws with the fonts of fonts-dejavu-core
# where Debian keeps them). A project finds it with
# find_package(GaugeKit) from <prefix>/lib/cmake/GaugeKit.
set(KIT_CMAKE_DIR lib/cmake/GaugeKit)

install(TARGETS GaugeKit ClickSound EXPORT GaugeKitTargets ARCHIVE DESTINATION lib)
install(EXPORT GaugeKitTargets DESTINATION ${KIT_CMAKE_DIR})
file(GLOB kit_frame_headers ${CMAKE_SOURCE_DIR}/gaugekit/*.h)
file(GLOB kit_click_headers ${CMAKE_SOURCE_DIR}/clicksound/*.h)
install(FILES ${kit_frame_headers} DESTINATION include/gaugekit)
install(FILES ${kit_click_headers} DESTINATION include/clicksound)
install(FILES
        ${CMAKE_SOURCE_DIR}/kit/GaugeKitConfig.cmake
        ${CMAKE_SOURCE_DIR}/cmake/toolchain-i686-mingw.cmake
        ${CMAKE_SOURCE_DIR}/cmake/GaugeModule.cmake
        ${CMAKE_SOURCE_DIR}/cmake/DescribedGauge.cmake
        ${CMAKE_SOURCE_DIR}/cmake/WineEnvironment.cmake
        ${CMAKE_SOURCE_DIR}/cmake/wine-run.in
        ${CMAKE_SOURCE_DIR}/cmake/wine-alsa.conf.in
        ${CMAKE_SOURCE_DIR}/cmake/wine-alsa-capture.conf.in
        ${CMAKE_SOURCE_DIR}/cmake/wine-alsa-no-device.conf.in
        ${CMAKE_SOURCE_DIR}/gaugekit/module.def
        ${CMAKE_SOURCE_DIR}/kit/check_gauge.sh
    DESTINATION ${KIT_CMAKE_DIR})
install(PROGRAMS $<TARGET_FILE:panelhost> DESTINATION bin)
if(WITH_ARTWORK_TOOL)
    install(PROGRAMS ${GAUGE_ARTWORK_PROGRAM} DESTINATION bin)
endif()
# The Debian packages the kit's build and tests need, installed by the
# author's own tools/test.sh as by ours.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/setup.sh DESTINATION share/gaugekit)
