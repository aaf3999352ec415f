// What a validator's run of a module did, written down as it goes as a
// scenario file that a run of the module plays again: the variables held
// first, then each mouse event and failure before the frame that follows
// it, the finding's frame the run's last.
#pragma once

#include <string>
#include <vector>

#include "program/presets.h"
#include "validation/finding.h"

namespace panelhost {

class ScenarioTrail {
public:
    // about: the scenario's first comment, what the validator ran; the
    // run that plays it holds preset.
    ScenarioTrail(const std::string& preset, const std::vector<VariableSetting>& held, const std::string& about);

    // A frame has run through.
    void frame() { ++frames_; }
    // A step before the next frame, as a scenario writes it: "press 12,34".
    void step(const std::string& action);
    void note(const std::string& comment);
    // What runs while it is false no scenario can say (a kill and a second
    // install): a finding then has none.
    void can_say(bool yes) { can_say_ = yes; }
    bool can_say() const { return can_say_; }

    // The scenario of a finding in the steps or the frame under way.
    FindingScenario scenario() const;

private:
    std::string preset_;
    long long frames_ = 0;
    std::string text_;
    bool can_say_ = true;
};

}  // namespace panelhost
