// What every gauge module built beside the tests must be, whatever gauge
// it carries: the frame's two exports, only the system's libraries, nothing
// a Windows of the simulator's day lacks, and a gauge the host can run.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "program/describe.h"
#include "program/panel.h"
#include "test_support.h"

using namespace panelhost;

namespace {

std::vector<std::string> modules_beside_tests()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((test_folder() + "*.gau").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = entry.cFileName;
        names.push_back(name.substr(0, name.size() - 4));
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Only the two modules that click may use the sound library.
bool may_use_sound(const std::string& module)
{
    return module == expected::enginereadout::module || module == expected::deiceswitches::module;
}

class EveryModule : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(EveryModule, ExportsTheFrameAndImportsOnlySystemLibraries)
{
    PanelHost host;
    Gauge& gauge = host.load(module_path(GetParam()));
    std::vector<std::string> exports = exported_names(gauge.module_handle());
    std::sort(exports.begin(), exports.end());
    EXPECT_EQ(exports, (std::vector<std::string>{"ImportTable", "Linkage"}));
    for (const std::string& library : imported_libraries(gauge.module_handle())) {
        const std::string name = lower(library);
        const bool allowed =
            name == "kernel32.dll" || name == "user32.dll" || (name == "dsound.dll" && may_use_sound(GetParam()));
        EXPECT_TRUE(allowed) << library;
    }
    EXPECT_FALSE(has_tls_directory(gauge.module_handle()));
    EXPECT_LE(required_windows_version(gauge.module_handle()), 400);
}

TEST_P(EveryModule, RunsThroughItsWholeLifeInTheHost)
{
    PanelHost host;
    Gauge& gauge = host.load(module_path(GetParam()));
    EXPECT_EQ(gauge.linkage().module_id, 0x13u);
    EXPECT_EQ(gauge.header().version, 610u);
    for (const X87Mode& mode : every_x87_mode()) {
        host.module_x87 = mode;
        gauge.start();
        gauge.frame();
        gauge.frame();
        gauge.kill();
    }
    EXPECT_GT(gauge.frame_image().width, 0);
    EXPECT_FALSE(gauge.mouse_registered());
}

// An author who places the gauge from its page gets what the host places
// and checks: the page's size is the gauge's extent on a panel.
TEST_P(EveryModule, ItsReferencePageGivesTheSizeThePanelPlacesItAt)
{
    const std::string page = describe_gauge(module_path(GetParam()));
    const std::string row = "| Size on the panel | ";
    const auto at = page.find(row);
    ASSERT_NE(at, std::string::npos) << page;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(page.c_str() + at + row.size(), "%d x %d", &width, &height), 2);
    PanelHost host;
    Panel panel(host, {{.path = module_path(GetParam())}}, {}, true);
    panel.start();
    EXPECT_EQ(width, panel.placements()[0].width);
    EXPECT_EQ(height, panel.placements()[0].height);
    panel.kill();
}

INSTANTIATE_TEST_SUITE_P(Built, EveryModule, ::testing::ValuesIn(modules_beside_tests()),
                         [](const auto& info) { return info.param; });
