// The table of every check the host makes of a module: its stable ID, how
// grave a finding of it is, the validator's level that runs it and a line
// of advice for the module's author.
#pragma once

#include <string>
#include <vector>

#include "simulator/check.h"

namespace panelhost {

enum class Severity { error, warning, note };

struct CheckInfo {
    Check check;
    const char* id;  // "frame.routines": what reports, --only and --skip call it
    Severity severity;
    int level;            // 1: the file, no module code runs; 2: loaded, its frame records; 3: one lifecycle; 4: flown;
                          // 5: extremes
    const char* refuses;  // what a finding of it means
    const char* advice;   // what an author does about it
};

// Every check, in the order of the levels; Check::unnamed is not one.
const std::vector<CheckInfo>& all_checks();

const CheckInfo& check_info(Check check);

// The check with that ID, or null.
const CheckInfo* check_called(const std::string& id);

const char* severity_name(Severity severity);

}  // namespace panelhost
