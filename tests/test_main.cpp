// The main of every test program: the last-chance handler goes in first, so
// that a test that crashes fails the run whatever Wine makes of the fault,
// then GoogleTest runs the tests.
#include <windows.h>

#include <gtest/gtest.h>

#include "last_chance/last_chance.h"

int main(int argc, char** argv)
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* name = path;
    for (char* c = path; *c != '\0'; ++c)
        if (*c == '\\' || *c == '/') name = c + 1;
    for (char* c = name; *c != '\0'; ++c)
        if (*c == '.') *c = '\0';
    last_chance::install(name);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
