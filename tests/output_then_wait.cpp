// Writes a line to each of its outputs, then waits to be killed: the program
// that the tests of wine-run kill. Left alone it ends after a while with
// status 0, which those tests do not expect.
//
// With "leave TOKEN" it starts a copy of itself detached from it, as Wine
// starts its background programs, which keeps its standard error open for
// two minutes (its command line "linger TOKEN", for the test to find it),
// and ends at once with status 5, as a program that started Wine's desktop
// or its server does.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "last_chance/last_chance.h"

namespace {

bool start_lingering_copy(const char* token)
{
    char path[MAX_PATH];
    if (GetModuleFileNameA(nullptr, path, sizeof path) == 0) return false;
    char command[MAX_PATH + 64];
    std::snprintf(command, sizeof command, "\"%s\" linger %.40s", path, token);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(
            nullptr, command, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    last_chance::install("output_then_wait");
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "linger") == 0) {
        Sleep(120000);
        return 0;
    }
    const bool leave = std::strcmp(mode, "leave") == 0;
    if (leave && !start_lingering_copy(argc > 2 ? argv[2] : "")) {
        std::fprintf(stderr, "output_then_wait: cannot start a copy of itself\n");
        return 1;
    }
    std::printf("output_then_wait: standard output before the kill\n");
    std::fflush(stdout);
    std::fprintf(stderr, "output_then_wait: standard error before the kill\n");
    if (leave) return 5;
    Sleep(30000);
    return 0;
}
