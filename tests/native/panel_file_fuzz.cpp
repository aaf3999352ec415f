// The panel file reader with any text: it returns, and every error it
// gives names the file and a line of it.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/panel_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    panelhost::PanelFile panel;
    std::vector<std::string> errors;
    const bool read = panelhost::parse_panel_file("fuzz.cfg", text, panel, errors);
    if (read != errors.empty()) std::abort();
    for (const std::string& error : errors)
        if (error.rfind("fuzz.cfg:", 0) != 0) {
            std::fprintf(stderr, "an error without its place: %s\n", error.c_str());
            std::abort();
        }
    return 0;
}
