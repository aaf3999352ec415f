# Fails if a test source starts a thread or uses what starts one.
#
#   cmake -DSOURCE_DIR=<tests folder> -P no_threads.cmake
#
# Under Wine a 32-bit thread that starts while the process ends can take the
# whole process down after every test has passed, at random. GoogleTest's
# SCOPED_TRACE starts one, so the trace text goes into the assertion's
# message instead.
set(thread_starters "SCOPED_TRACE|std::thread|std::jthread|std::async|CreateThread|_beginthread")
# The fixture modules are no test programs: the hostile one starts threads,
# run only by the panel host's own program.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp)
list(FILTER sources EXCLUDE REGEX "/fixture/hostile_acts\\.cpp$")
set(found)
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        if(line MATCHES "(${thread_starters})")
            file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
            string(APPEND found "\n  ${name}:${number}: ${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "test sources that start a thread (put trace text into the assertion message):${found}")
endif()
list(LENGTH sources count)
message("${count} test sources, none starts a thread")
