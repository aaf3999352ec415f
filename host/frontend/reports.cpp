#include "frontend/reports.h"

#include <cstdio>

#include "program/panel_file.h"

namespace panelhost {

int report(std::vector<std::string> problems)
{
    sort_by_line(problems);
    for (const auto& problem : problems) std::fprintf(stderr, "panelhost: %s\n", problem.c_str());
    return 1;
}

void say_warnings(std::vector<std::string> warnings, bool strict, std::vector<std::string>& problems)
{
    sort_by_line(warnings);
    if (strict) {
        problems.insert(problems.end(), warnings.begin(), warnings.end());
        return;
    }
    for (const auto& warning : warnings) std::fprintf(stderr, "panelhost: warning: %s\n", warning.c_str());
}

void count_warnings(const std::vector<std::string>& warnings)
{
    if (warnings.empty()) return;
    std::fprintf(stderr,
                 "panelhost: %zu warning%s about the panel file, above (--strict makes them errors)\n",
                 warnings.size(),
                 warnings.size() == 1 ? "" : "s");
}

}  // namespace panelhost
