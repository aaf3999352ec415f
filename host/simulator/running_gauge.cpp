#include "simulator/running_gauge.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace panelhost {

namespace {

RunningGauge* innermost = nullptr;
char context_text[256] = "";
// "<module>: <routine>" of the innermost guard, for the lines below.
char running_text[256] = "";

// When the outermost guard began, for the watchdog; 0 while no module code
// runs.
volatile DWORD call_began = 0;
DWORD call_time_limit = 0;
HANDLE watchdog = nullptr;

}  // namespace

void RunningGauge::end_run(const char* what)
{
    char line[512];
    std::snprintf(line, sizeof line, "panelhost: %s: %s\n", running_text[0] ? running_text : "a module", what);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, DWORD(std::strlen(line)), &written, nullptr);
    TerminateProcess(GetCurrentProcess(), 1);
    for (;;) Sleep(INFINITE);
}

namespace {

DWORD WINAPI watch_calls(void*)
{
    for (;;) {
        Sleep(50);
        if (RunningGauge::overdue(GetTickCount(), call_began, call_time_limit)) {
            char what[128];
            std::snprintf(what,
                          sizeof what,
                          "did not return within %lu s; the run ends",
                          static_cast<unsigned long>(call_time_limit / 1000));
            RunningGauge::end_run(what);
        }
    }
}

// What a module's ExitProcess calls instead.
void __stdcall module_exits_process(UINT status)
{
    char what[128];
    std::snprintf(what, sizeof what, "the module ended the process (status %u) during its call", status);
    RunningGauge::end_run(what);
}

}  // namespace

const void* RunningGauge::exit_process_replacement() { return reinterpret_cast<const void*>(&module_exits_process); }

void RunningGauge::limit_call_time(unsigned long milliseconds)
{
    call_time_limit = milliseconds;
    if (milliseconds != 0 && !watchdog) watchdog = CreateThread(nullptr, 0, watch_calls, nullptr, 0, nullptr);
}

RunningGauge::HostWork::HostWork() : began_(call_began), paused_at_(GetTickCount()) { call_began = 0; }

RunningGauge::HostWork::~HostWork()
{
    if (began_ != 0) call_began = (began_ + (GetTickCount() - paused_at_)) | 1;
}

RunningGauge::RunningGauge(Gauge& gauge, const std::string& module, std::string routine)
    : gauge_(gauge), module_(module), routine_(std::move(routine)), outer_(innermost)
{
    // Module code runs from here: the clock runs unless an outer call's
    // clock already does.
    if (call_began == 0) call_began = GetTickCount() | 1, started_clock_ = true;
    innermost = this;
    describe_innermost();
}

RunningGauge::~RunningGauge()
{
    if (started_clock_) call_began = 0;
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
        running_text[0] = '\0';
        return;
    }
    std::snprintf(running_text, sizeof running_text, "%s: %s", innermost->module_.c_str(), innermost->routine_.c_str());
    std::snprintf(
        context_text, sizeof context_text, "in %s, %s", innermost->module_.c_str(), innermost->routine_.c_str());
}

}  // namespace panelhost
