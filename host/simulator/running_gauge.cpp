#include "simulator/running_gauge.h"

#include <cstdio>

namespace panelhost {

namespace {

RunningGauge* innermost = nullptr;
char context_text[256] = "";

}  // namespace

RunningGauge::RunningGauge(Gauge& gauge, const std::string& module, std::string routine)
    : gauge_(gauge), module_(module), routine_(std::move(routine)), outer_(innermost)
{
    innermost = this;
    describe_innermost();
}

RunningGauge::~RunningGauge()
{
    innermost = outer_;
    describe_innermost();
}

void RunningGauge::reinstate()
{
    innermost = this;
    describe_innermost();
}

Gauge* RunningGauge::current() { return innermost ? &innermost->gauge_ : nullptr; }

const char* RunningGauge::context() { return context_text; }

void RunningGauge::describe_innermost()
{
    if (!innermost) {
        context_text[0] = '\0';
        return;
    }
    std::snprintf(
        context_text, sizeof context_text, "in %s, %s", innermost->module_.c_str(), innermost->routine_.c_str());
}

}  // namespace panelhost
