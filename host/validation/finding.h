// What the validator found wrong with a module, one check at a time.
#pragma once

#include <string>

#include "simulator/check.h"

namespace panelhost {

struct Finding {
    Check check;
    std::string place;    // the record, field, section or resource: "section .text at 0x6a001234"
    std::string message;  // as the host says it, naming the module
};

}  // namespace panelhost
