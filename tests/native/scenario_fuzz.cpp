// The scenario reader with any text: it returns, every error names the
// file and a line, and the steps come out in time order.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "program/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<panelhost::ScenarioStep> steps;
    std::vector<std::string> errors;
    const bool read = panelhost::parse_scenario("fuzz.txt", text, steps, errors);
    if (read != errors.empty()) std::abort();
    for (const std::string& error : errors)
        if (error.rfind("fuzz.txt:", 0) != 0) {
            std::fprintf(stderr, "an error without its place: %s\n", error.c_str());
            std::abort();
        }
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (!(steps[i - 1].time <= steps[i].time)) {
            std::fprintf(stderr, "step %zu runs before the one above it\n", i);
            std::abort();
        }
    return 0;
}
