// What the validator found wrong with a module, one check at a time.
#pragma once

#include <string>
#include <vector>

#include "simulator/check.h"
#include "simulator/image.h"

namespace panelhost {

// The gauge as the finding saw it, the element it names outlined.
struct FindingPicture {
    std::string caption;  // "found: after kill, install and initialize"
    std::string name;     // the end of its file's name: "found", "expected"
    Image image;
};

// A run of the module that shows the finding again: what a scenario file
// holds, and how the run that plays it is started.
struct FindingScenario {
    std::string preset;  // "cruise": the variables held under the steps
    long long frames = 0;
    std::string steps;  // the file's text
};

struct Finding {
    Check check;
    std::string place;    // the record, field, section or resource: "section .text at 0x6a001234"
    std::string message;  // as the host says it, naming the module
    // The command line that runs that check alone again, as the validation
    // that found it ran it: "panelhost --validate --level 5 --seed 7 --only
    // x87.result fixtures/Broken.gau"
    std::string reproduce = "";
    std::vector<FindingPicture> pictures = {};
    // Empty steps when no scenario says what the validator did (a
    // variable at NaN, an x87 setting, a kill).
    FindingScenario scenario = {};
};

}  // namespace panelhost
