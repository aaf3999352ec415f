#include "simulator/running_gauge.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "last_chance/run_state.h"
#include "simulator/module_threads.h"

namespace panelhost {

namespace {

RunningGauge* innermost = nullptr;
char context_text[256] = "";

// Puts texts one after another into a fixed buffer, cutting what does not
// fit; the buffer always ends with a NUL.
class Writer {
public:
    Writer(char* buffer, std::size_t size) : at_(buffer), left_(size - 1) { *at_ = '\0'; }
    ~Writer() { *at_ = '\0'; }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Writer& operator<<(const char* text)
    {
        for (; *text && left_; --left_) *at_++ = *text++;
        return *this;
    }
    Writer& operator<<(int number)
    {
        char digits[12];
        char* first = digits + sizeof digits;
        *--first = '\0';
        unsigned value = number < 0 ? 0u - unsigned(number) : unsigned(number);
        do *--first = char('0' + value % 10), value /= 10;
        while (value);
        if (number < 0) *--first = '-';
        return *this << static_cast<const char*>(first);
    }
    Writer& operator<<(const Routine& routine)
    {
        *this << routine.name;
        if (!routine.kind) return *this;
        *this << " of " << routine.kind << " ";
        return routine.object ? *this << routine.object : *this << routine.number;
    }

private:
    char* at_;
    std::size_t left_;
};

last_chance::RunState& run() { return last_chance::run_state(); }

// The entries of the shared names that no CallName has, as a stack.
constexpr std::int32_t name_entries =
    std::int32_t(sizeof(last_chance::RunState::names) / sizeof(last_chance::RunningCall));
std::int32_t free_names[name_entries];
std::int32_t free_names_left = -1;  // before the first is taken: all of them

std::int32_t take_name_entry()
{
    if (free_names_left < 0)
        for (free_names_left = 0; free_names_left < name_entries; ++free_names_left)
            free_names[free_names_left] = name_entries - 1 - free_names_left;
    return free_names_left > 0 ? free_names[--free_names_left] : -1;
}

// Writes line on the error output with the system's own call, notes that
// the run stopped having said why, and ends the process with status 1.
[[noreturn]] void stop_run(const char* line)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, DWORD(std::strlen(line)), &written, nullptr);
    last_chance::stop_process(1);
}

}  // namespace

void RunningGauge::end_run(const char* what)
{
    char line[512];
    {
        Writer out(line, sizeof line);
        out << "panelhost: ";
        if (const RunningGauge* running = innermost)
            out << running->module_.c_str() << ": " << running->routine_;
        else
            out << "a module";
        out << ": " << what << "\n";
    }
    stop_run(line);
}

namespace {

// What a module's ExitProcess calls instead. On a thread the module
// started, the module is the one the thread began in, whatever call of
// whichever module the host's thread is in.
void __stdcall module_exits_process(UINT status)
{
    if (const std::uintptr_t base = module_of_this_thread()) {
        char module[256];
        module_name_of(base, module, sizeof module);
        if (module[0] == '\0') std::strcpy(module, "a module");
        char line[512];
        std::snprintf(line,
                      sizeof line,
                      "panelhost: %s: a thread the module started ended the process (status %u)\n",
                      module,
                      status);
        stop_run(line);
    }
    char what[128];
    std::snprintf(what, sizeof what, "the module ended the process (status %u) during its call", status);
    RunningGauge::end_run(what);
}

}  // namespace

const void* RunningGauge::exit_process_replacement() { return reinterpret_cast<const void*>(&module_exits_process); }

void RunningGauge::limit_call_time(unsigned long milliseconds) { run().call_limit = milliseconds; }

unsigned long RunningGauge::call_limit() { return run().call_limit; }

RunningGauge::HostWork::HostWork() : began_(run().call_began), paused_at_(GetTickCount()) { run().call_began = 0; }

RunningGauge::HostWork::~HostWork()
{
    if (began_ != 0) run().call_began = (began_ + (GetTickCount() - paused_at_)) | 1;
}

std::string Routine::text() const
{
    std::string text = name;
    if (kind) text = text + " of " + kind + " " + (object ? std::string(object) : std::to_string(number));
    return text;
}

RunningGauge::RunningGauge(Gauge* gauge, const std::string& module, const Routine& routine)
    : gauge_(gauge), module_(module), routine_(routine), outer_(innermost), depth_(run().depth)
{
    // Said to the supervisor before the call is counted: a run that ends
    // while the entry is half written names the call around it.
    last_chance::RunState& state = run();
    const int last = int(sizeof state.calls / sizeof state.calls[0]) - 1;
    const int entry = depth_ < last ? depth_ : last;
    CallName* const kept = routine_.kept;
    if (kept && kept->entry_ < 0 && (kept->entry_ = take_name_entry()) >= 0) name_call(state.names[kept->entry_]);
    if (kept && kept->entry_ >= 0) {
        state.named[entry] = kept->entry_ + 1;
    } else {
        state.named[entry] = 0;
        name_call(state.calls[entry]);
    }
    state.depth = depth_ + 1;
    // Module code runs from here: the clock runs unless an outer call's
    // clock already does.
    if (state.call_began == 0) state.call_began = GetTickCount() | 1, started_clock_ = true;
    innermost = this;
}

void RunningGauge::name_call(last_chance::RunningCall& call) const
{
    Writer(call.module, sizeof call.module) << module_.c_str();
    Writer(call.routine, sizeof call.routine) << routine_;
}

CallName::~CallName()
{
    if (entry_ < 0) return;
    last_chance::RunState& state = run();
    for (std::size_t i = 0; i < std::size(state.named); ++i)
        if (state.named[i] == entry_ + 1) {
            state.calls[i] = state.names[entry_];
            state.named[i] = 0;
        }
    free_names[free_names_left++] = entry_;
}

RunningGauge::~RunningGauge()
{
    if (started_clock_) run().call_began = 0;
    run().depth = depth_;
    innermost = outer_;
}

void RunningGauge::reinstate()
{
    run().depth = depth_ + 1;
    innermost = this;
}

Gauge* RunningGauge::current() { return innermost ? innermost->gauge_ : nullptr; }

const char* RunningGauge::context()
{
    Writer out(context_text, sizeof context_text);
    if (const RunningGauge* running = innermost) out << "in " << running->module_.c_str() << ", " << running->routine_;
    return context_text;
}

}  // namespace panelhost
