// What the validator's runs of a module share: the module alone on a
// panel, what its gauge shows after a frame, and a fault of its turned into
// a finding that names the step it happened in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "program/panel.h"
#include "program/presets.h"
#include "simulator/x87_control.h"
#include "validation/finding.h"
#include "validation/import_patch.h"

namespace panelhost {

// The module loaded and started in a host of its own, at variables, with
// its code run under mode; killed when it goes unless it faulted. Before
// it starts, loaded may patch the module's imports.
struct ModuleRun {
    ModuleRun(const std::string& path, const std::vector<VariableSetting>& variables, X87Mode mode = {},
              const std::function<void(ModuleRun&)>& loaded = {});
    ~ModuleRun();
    ModuleRun(const ModuleRun&) = delete;
    ModuleRun& operator=(const ModuleRun&) = delete;

    PanelHost host;
    std::unique_ptr<Panel> panel;
    Gauge* gauge = nullptr;
    std::vector<std::unique_ptr<ImportPatch>> patches;  // put back while the module is still loaded
};

// What a gauge shows of an element after a frame: how it is drawn and its
// text, but not how often the text changed before.
struct Shown {
    std::string name;  // "element root.next_list[1] (icon)"
    ElementDraw draw;
    std::string text;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> shown_by(const Gauge& gauge);

// "element root.next_list[2] (needle) shows otherwise than ...", or empty
// when both agree; other is what the second list is ("a fresh load").
// With close, a turn may differ in its last bits. element, when given,
// says which element differs (npos when none does, or the lists differ in
// length).
std::string first_difference(const std::vector<Shown>& seen, const std::vector<Shown>& expected,
                             const std::string& other, bool close = false, std::size_t* element = nullptr);

// Runs work; a HostError or PanelError it raises becomes a finding of its
// check (module.fault when it names none), its message ending with
// "(in DOING)". Returns whether work ran through.
template <typename Work>
bool attempt(const std::string& doing, std::vector<Finding>& found, Work work);

// "(12, 34)"
std::string point_text(int x, int y);

void add_fault(const std::string& doing, Check check, const std::string& message, std::vector<Finding>& found);

template <typename Work>
bool attempt(const std::string& doing, std::vector<Finding>& found, Work work)
{
    try {
        work();
        return true;
    } catch (const HostError& error) {
        add_fault(doing, error.check(), error.what(), found);
    } catch (const PanelError& error) {
        add_fault(doing, Check::unnamed, error.what(), found);
    }
    return false;
}

}  // namespace panelhost
