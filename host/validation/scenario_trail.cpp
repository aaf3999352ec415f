/*
 * Builds scenario text by appending lines in call order, so step and note must be called as the
 * run happens and frame after each completed frame.
 */
#include "validation/scenario_trail.h"

#include <cstdio>

#include "program/host_names.h"
#include "program/numbers.h"
#include "program/panel_run.h"

namespace panelhost {

ScenarioTrail::ScenarioTrail(const std::string& preset, const std::vector<VariableSetting>& held,
                             const std::string& about)
    : preset_(preset), text_("# " + about + "\n")
{
    for (const auto& [id, value] : held) {
        const std::string name = variable_name(id);
        text_ += "0 set " + std::to_string(id) + " " + decimal_text(value) + (name.empty() ? "" : "  # " + name) + "\n";
    }
}

void ScenarioTrail::step(const std::string& action)
{
    // Halfway between the frame before and the next, which it runs before.
    char time[32] = "0";
    // After 3 completed frames a step is stamped 2.5 / default_rate; before the first it stays
    // "0".
    if (frames_ > 0) std::snprintf(time, sizeof time, "%.4f", (double(frames_) - 0.5) / default_rate);
    text_ += std::string(time) + " " + action + "\n";
}

void ScenarioTrail::note(const std::string& comment) { text_ += "# " + comment + "\n"; }

FindingScenario ScenarioTrail::scenario() const
{
    if (!can_say_) return {};
    // The extra one is the frame under way, so a trail with no completed frames asks for 1.
    return {preset_, frames_ + 1, text_};
}

}  // namespace panelhost
