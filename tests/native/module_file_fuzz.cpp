// The module file reader with any bytes: it returns or refuses the file
// with one message naming it, and reads nothing outside the bytes given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator/host_error.h"
#include "simulator/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        panelhost::read_module_file("fuzz.gau", data, size);
    } catch (const panelhost::HostError& error) {
        const std::string message = error.what();
        if (message.rfind("fuzz.gau: ", 0) != 0 || message.find('\n') != std::string::npos) {
            std::fprintf(stderr, "a message that does not name the module: %s\n", message.c_str());
            std::abort();
        }
    }
    return 0;
}
