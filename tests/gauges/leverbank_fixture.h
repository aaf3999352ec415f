// The quadrant as the simulator runs it: loaded, started, with its lever
// columns described once for the tests of its records and of its drags.
#pragma once

#include <cstdint>
#include <string>

#include "identifiers.h"
#include "test_support.h"

namespace leverbank_test {

// One lever as the quadrant shows it and sets it.
struct Lever {
    const char* name;
    int column_left, column_right;  // gauge x of its drag column, inclusive
    std::uint32_t key_event;
    std::int32_t variable;
    const char* element;  // host path of its knob
    std::int32_t knob_bitmap;
    int knob_x, knob_y;  // where the knob stands at value 0
    int knob_width, knob_height;
};

namespace ke = gaugekit::key_event;
namespace hv = gaugekit::host_var;

inline constexpr Lever levers[] = {
    {"propeller 1", 0, 22, ke::propeller_1_set, hv::propeller_lever_1, "root.next_list[0]", 103, 1, 42, 23, 29},
    {"propeller 2", 24, 46, ke::propeller_2_set, hv::propeller_lever_2, "root.next_list[1]", 103, 26, 42, 23, 29},
    {"throttle 1", 54, 91, ke::throttle_1_set, hv::throttle_lever_1, "root.next_list[2]", 102, 54, 44, 38, 25},
    {"throttle 2", 93, 130, ke::throttle_2_set, hv::throttle_lever_2, "root.next_list[3]", 102, 94, 44, 38, 25},
    {"mixture 1", 137, 159, ke::mixture_1_set, hv::mixture_lever_1, "root.next_list[4]", 104, 137, 42, 25, 29},
    {"mixture 2", 161, 183, ke::mixture_2_set, hv::mixture_lever_2, "root.next_list[5]", 104, 164, 42, 25, 29},
};

inline constexpr int gauge_width = 190;
inline constexpr int gauge_height = 68;
inline constexpr int full_travel = 16383;

class LeverBankTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;

    void SetUp() override
    {
        gauge = &host.load(module_path("LeverBank"));
        gauge->start();
        host.clear_log();
    }
};

}  // namespace leverbank_test
