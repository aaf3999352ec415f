// What the validator found wrong with a module, one check at a time.
#pragma once

#include <string>

#include "simulator/check.h"

namespace panelhost {

struct Finding {
    Check check;
    std::string place;    // the record, field, section or resource: "section .text at 0x6a001234"
    std::string message;  // as the host says it, naming the module
    // The command line that runs that check alone again, as the validation
    // that found it ran it: "panelhost --validate --level 5 --seed 7 --only
    // x87.result fixtures/Broken.gau"
    std::string reproduce = "";
};

}  // namespace panelhost
