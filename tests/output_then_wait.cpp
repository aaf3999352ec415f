// Writes a line to each of its outputs, then waits to be killed: the program
// that the tests of wine-run kill. Left alone it ends after a while with
// status 0, which those tests do not expect.
#include <windows.h>

#include <cstdio>

#include "last_chance/last_chance.h"

int main()
{
    last_chance::install("output_then_wait");
    std::printf("output_then_wait: standard output before the kill\n");
    std::fflush(stdout);
    std::fprintf(stderr, "output_then_wait: standard error before the kill\n");
    Sleep(30000);
    return 0;
}
