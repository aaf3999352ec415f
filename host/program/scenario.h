// Scenario files: what to do to a running panel, and when. One step a line,
// the time in seconds from the start first:
//
//   # comment
//   0     set oil_temperature_1 10166    host variable by name or id, raw value; held from then on
//   2.5   press 330,260                  mouse button down at a panel position (pixels of panel.png)
//   2.6   drag 330,240                   the mouse moves with the button down
//   2.7   release                        the button comes up
//   3     click 700,270                  press and release at once
//   4     key throttle_1_set 8000        a key event by name or id, with its value (0 when left out)
//   5     fail 1                         fail a system (the gauges' failure key); repair 1 mends it
//   6     snapshot after-failure.png     the panel as it is then, written beside panel.png
//
// Steps run in time order (lines of one time in file order) before the
// first frame at or after their time. Parsing is a pure function of the
// text: every line it cannot use becomes "FILE:LINE: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace panelhost {

struct ScenarioStep {
    enum class Action { set, press, drag, release, click, key, fail, repair, snapshot };
    double time = 0;
    int line = 0;
    Action action = Action::set;
    std::int32_t variable = 0;                 // set; the system for fail and repair
    double value = 0;                          // set
    int x = 0, y = 0;                          // press, drag, click
    std::uint32_t event = 0, event_value = 0;  // key
    std::string picture;                       // snapshot: a file name ending .png
};

// Returns false when any line is wrong, each problem in errors. The steps
// come out in the order they run.
bool parse_scenario(const std::string& file, const std::string& text, std::vector<ScenarioStep>& out,
                    std::vector<std::string>& errors);

}  // namespace panelhost
