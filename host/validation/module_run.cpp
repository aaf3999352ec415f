/*
 * Runs one module on a panel of its own, takes down what its gauge shows and puts the difference
 * between two such readings into words. ModuleRun prepares its host, builds the panel, lets the
 * caller's hook in and only then starts the gauge. A caller passes the run's gauge to shown_by
 * after a frame and gives two of the lists to first_difference, while add_fault turns an error
 * into a finding.
 */
#include "validation/module_run.h"

#include <cmath>
#include <optional>

#include "simulator/validator.h"

namespace panelhost {

namespace {

// One placement of the module at its own size, alone on a panel.
std::unique_ptr<Panel> panel_of(PanelHost& host, const std::string& path)
{
    return std::make_unique<Panel>(
        host, std::vector<PanelPlacement>{{.path = path}}, std::vector<std::optional<Image>>{}, true);
}

}  // namespace

ModuleRun::ModuleRun(const std::string& path, const std::vector<VariableSetting>& variables, X87Mode mode,
                     const std::function<void(ModuleRun&)>& loaded)
{
    // These settings come before the panel is made, so that they already hold when the module is
    // loaded.
    host.keep_log(false);
    host.module_x87 = mode;
    for (const auto& [id, value] : variables) host.set_variable(id, value);
    panel = panel_of(host, path);
    gauge = panel->placements()[0].gauge;
    // The last moment before the module starts. If the hook or the start throws, the destructor
    // does not run, and so nothing is killed.
    if (loaded) loaded(*this);
    panel->start();
}

ModuleRun::~ModuleRun()
{
    // A gauge that failed or was not installed gets no kill. The kill runs in the destructor's
    // body, before the members go, so import patches are still in place during it. A HostError has
    // to be caught here, as an exception that leaves a destructor ends the process.
    if (!gauge || gauge->failed() || !gauge->installed()) return;
    try {
        panel->kill();
    } catch (const HostError&) {
        // A fault in the last kill is one the run that killed it reports.
    }
}

std::vector<Shown> shown_by(const Gauge& gauge)
{
    std::vector<Shown> shown;
    const auto& plan = gauge.plan().elements;
    for (std::size_t i = 0; i < gauge.elements().size(); ++i) {
        // An element past the end of the plan gets a default draw, which keeps one entry for each
        // element of the gauge.
        ElementDraw draw = i < plan.size() ? plan[i] : ElementDraw{};
        // The revision is levelled because Shown's comparison covers the whole draw, and two runs
        // may reach the same text by different numbers of changes.
        draw.text_revision = 0;
        const HostElement& element = *gauge.elements()[i];
        shown.push_back({element_name(element.path, element.record), draw, element.text});
    }
    return shown;
}

namespace {

// Only the cosine and sine of the turn get leeway; name, text, kind, image and position must match
// exactly.
bool close_to(const Shown& a, const Shown& b)
{
    constexpr double last_bits = 1e-9;
    return a.name == b.name && a.text == b.text && a.draw.kind == b.draw.kind && a.draw.image == b.draw.image &&
           a.draw.x == b.draw.x && a.draw.y == b.draw.y && std::fabs(a.draw.turn.cos - b.draw.turn.cos) < last_bits &&
           std::fabs(a.draw.turn.sin - b.draw.turn.sin) < last_bits;
}

}  // namespace

std::string first_difference(const std::vector<Shown>& seen, const std::vector<Shown>& expected,
                             const std::string& other, bool close, std::size_t* element)
{
    if (element) *element = std::string::npos;
    // Lists of different lengths are not compared by element, which also keeps the indexing of
    // seen below in range.
    if (seen.size() != expected.size())
        return std::to_string(seen.size()) + " elements installed where " + other + " installs " +
               std::to_string(expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (close ? close_to(seen[i], expected[i]) : seen[i] == expected[i]) continue;
        if (element) *element = i;
        // A differing text is quoted from both sides. If the texts agree, the difference is in the
        // name or the drawing, and the message just says that there is one.
        if (seen[i].text != expected[i].text)
            return expected[i].name + " shows the text \"" + seen[i].text + "\" where " + other + " shows \"" +
                   expected[i].text + "\"";
        return expected[i].name + " shows otherwise than " + other + " shows it";
    }
    return "";
}

std::string point_text(int x, int y)
{
    std::string text = "(";
    return text.append(std::to_string(x)).append(", ").append(std::to_string(y)).append(")");
}

void add_fault(const std::string& doing, Check check, const std::string& message, std::vector<Finding>& found)
{
    found.push_back({check == Check::unnamed ? Check::module_fault : check, doing, message + " (in " + doing + ")"});
}

}  // namespace panelhost
