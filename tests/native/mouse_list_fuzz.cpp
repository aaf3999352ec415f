// The host's mouse list check and its hit-testing with any records: a list
// the validator accepts is laid out and hit-tested at every corner of its
// areas and far outside the gauge without reading past the list, and a hit
// is always the first child that holds the point.
//
// The input is the data section of the module (fuzz_module_map.h): the
// gauge's width and height (32 bits each), then the records.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_module_map.h"
#include "simulator/host_error.h"
#include "simulator/mouse_area.h"
#include "simulator/validator.h"

using namespace gaugekit;

namespace {

void check_hit(const std::vector<panelhost::MouseArea>& areas, int x, int y)
{
    const panelhost::MouseHit hit = panelhost::find_mouse_hit(areas, x, y);
    const panelhost::MouseArea* first = nullptr;
    for (const auto& area : areas)
        if (area.is_child && area.contains(x, y)) {
            first = &area;
            break;
        }
    if (hit.child != first) {
        std::fprintf(stderr, "at %d,%d the hit is not the first child there\n", x, y);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 8 || size > fuzzmodule::largest_input) return 0;
    std::uint8_t* const data_section = fuzzmodule::load_module(data, size);

    std::int32_t width, height;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    auto* list = reinterpret_cast<MouseRect*>(data_section + 8);

    panelhost::Validator validator("Fuzz.gau", fuzzmodule::module_image(size));
    try {
        validator.check_mouse_list(list);
    } catch (const panelhost::HostError&) {
        return 0;
    }
    const std::vector<panelhost::MouseArea> areas = panelhost::lay_out_mouse_list(list, width, height);
    const int far[] = {INT_MIN, -1, 0, 1, INT_MAX};
    for (int x : far)
        for (int y : far) check_hit(areas, x, y);
    for (const auto& area : areas) {
        const std::int64_t xs[] = {
            std::int64_t(area.x) - 1, area.x, std::int64_t(area.x) + area.width - 1, std::int64_t(area.x) + area.width};
        const std::int64_t ys[] = {std::int64_t(area.y) - 1,
                                   area.y,
                                   std::int64_t(area.y) + area.height - 1,
                                   std::int64_t(area.y) + area.height};
        for (std::int64_t x : xs)
            for (std::int64_t y : ys)
                if (x >= INT_MIN && x <= INT_MAX && y >= INT_MIN && y <= INT_MAX) check_hit(areas, int(x), int(y));
    }
    return 0;
}
