#include "frontend/supervisor.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "last_chance/run_state.h"
#include "simulator/running_gauge.h"
#include "simulator/system_handle.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

// The hidden first argument of a child, followed by the number of the
// inherited handle of the shared block.
constexpr char child_argument[] = "--run-of-supervisor=";

// How often the supervisor looks at the child's call clock.
constexpr DWORD look_every_ms = 50;

// Owns one view of a file mapping.
class View {
public:
    explicit View(void* view) : view_(view) {}
    ~View()
    {
        if (view_) UnmapViewOfFile(view_);
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    const void* get() const { return view_; }

private:
    void* view_;
};

// The command line after the program's name, as the system gave it: where
// the name ends is where the system's own reading ends it (at the closing
// quote of a quoted name, else at the first blank).
std::wstring arguments_text()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

// "status 1", or for an exception's code "exception 0xc0000005".
std::string status_text(DWORD status)
{
    char text[40];
    if (status >= 0xC0000000u)
        std::snprintf(text, sizeof text, "exception 0x%08lx", static_cast<unsigned long>(status));
    else
        std::snprintf(text, sizeof text, "status %lu", static_cast<unsigned long>(status));
    return text;
}

// "TachDial.gau: update", of the innermost call running, or of the last
// outermost one when none runs.
std::string call_text(const last_chance::RunningCall& call)
{
    last_chance::RunningCall copy = call;
    copy.module[sizeof copy.module - 1] = '\0';
    copy.routine[sizeof copy.routine - 1] = '\0';
    return std::string(copy.module) + ": " + copy.routine;
}

const last_chance::RunningCall* running_call(const last_chance::RunState& state)
{
    const int depth = state.depth;
    const int entries = int(sizeof state.calls / sizeof state.calls[0]);
    if (depth <= 0) return nullptr;
    return &last_chance::call_entry(state, depth < entries ? depth - 1 : entries - 1);
}

// What the supervisor says, and the status it exits with, for a child that
// ended with status without having said so.
SupervisedEnd unsaid_end(const last_chance::RunState& state, DWORD status)
{
    const std::string how = "the process ended (" + status_text(status) + ")";
    // A thread a module started may have ended it as well as the call.
    const std::string threads =
        state.module_threads > 0
            ? std::string(state.thread_module, strnlen(state.thread_module, sizeof state.thread_module))
            : "";
    if (const last_chance::RunningCall* call = running_call(state)) {
        const std::string also = threads.empty() || threads == call->module
                                     ? ""
                                     : " (a thread that " + threads + " started was running too)";
        return {1, call_text(*call) + ": " + how + " during the module's call" + also + "; the run did not finish"};
    }
    if (!threads.empty())
        return {1,
                threads + ": " + how +
                    " while a thread the module started ran and no module call did; the run did not finish"};
    if (const last_chance::RunningCall& last = last_chance::call_entry(state, 0); last.module[0] != '\0')
        return {3, how + " while no module call ran (the last was " + call_text(last) + "); the run did not finish"};
    return {3, how + " before the run finished"};
}

// Inheritable copies of this process's standard handles, for the child.
class StandardHandles {
public:
    StandardHandles()
    {
        const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            const HANDLE own = GetStdHandle(which[i]);
            if (own == nullptr || own == INVALID_HANDLE_VALUE ||
                !DuplicateHandle(
                    GetCurrentProcess(), own, GetCurrentProcess(), &copies_[i], 0, TRUE, DUPLICATE_SAME_ACCESS))
                copies_[i] = own;
            else
                duplicated_[i] = true;
        }
    }
    ~StandardHandles()
    {
        for (int i = 0; i < 3; ++i)
            if (duplicated_[i]) CloseHandle(copies_[i]);
    }
    StandardHandles(const StandardHandles&) = delete;
    StandardHandles& operator=(const StandardHandles&) = delete;
    HANDLE input() const { return copies_[0]; }
    HANDLE output() const { return copies_[1]; }
    HANDLE errors() const { return copies_[2]; }

private:
    HANDLE copies_[3] = {};
    bool duplicated_[3] = {};
};

}  // namespace

std::optional<std::string> take_hidden_argument(std::vector<std::string>& args, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (args.empty() || args[0].compare(0, length, prefix) != 0) return std::nullopt;
    std::string value = args[0].substr(length);
    args.erase(args.begin());
    return value;
}

bool join_supervisor(std::vector<std::string>& args)
{
    const std::optional<std::string> block = take_hidden_argument(args, child_argument);
    if (!block) return false;
    if (!last_chance::attach_run_state(block->c_str())) {
        say_error("cannot map the block its supervisor shares: " + std::string(child_argument) + *block);
        ExitProcess(3);
    }
    return true;
}

int child_finished(int status)
{
    last_chance::note_run_end(last_chance::RunEnd::finished, status);
    return status;
}

SupervisedEnd supervise(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const SystemHandle mapping(CreateFileMappingW(
        INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0, sizeof(last_chance::RunState), nullptr));
    const View view(mapping.get() ? MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 0) : nullptr);
    if (view.get() == nullptr)
        return {3, "cannot start the run: no memory to share with it: " + system_message(GetLastError())};
    const last_chance::RunState& state = *static_cast<const last_chance::RunState*>(view.get());

    // The child ends with the job's last handle, which is ours: when this
    // process ends, by any way, the child ends too.
    const SystemHandle job(CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!job.get() || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        return {3, "cannot start the run: no job to hold it: " + system_message(GetLastError())};
    }

    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), DWORD(program.size())));
    std::wstring command = L"\"" + program + L"\" " + to_wide(child_argument) +
                           std::to_wstring(reinterpret_cast<UINT_PTR>(mapping.get())) + L" " + arguments;

    const StandardHandles standard;
    STARTUPINFOW startup{};
    GetStartupInfoW(&startup);
    startup.cb = sizeof startup;
    startup.lpReserved = nullptr;
    startup.cbReserved2 = 0;
    startup.lpReserved2 = nullptr;
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = standard.input();
    startup.hStdOutput = standard.output();
    startup.hStdError = standard.errors();
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(),
                        command.data(),
                        nullptr,
                        nullptr,
                        TRUE,
                        CREATE_SUSPENDED,
                        nullptr,
                        nullptr,
                        &startup,
                        &started)) {
        return {3, "cannot start the run: " + system_message(GetLastError())};
    }
    const SystemHandle process(started.hProcess), thread(started.hThread);
    if (!AssignProcessToJobObject(job.get(), process.get())) {
        const DWORD error = GetLastError();
        TerminateProcess(process.get(), 3);
        return {3, "cannot start the run: it cannot be put in its job: " + system_message(error)};
    }
    ResumeThread(thread.get());

    while (WaitForSingleObject(process.get(), look_every_ms) == WAIT_TIMEOUT) {
        const unsigned long limit = state.call_limit;
        if (!RunningGauge::overdue(GetTickCount(), state.call_began, limit)) continue;
        // What ran is read before the end, which it then cannot change.
        const last_chance::RunningCall* call = running_call(state);
        const std::string running = call ? call_text(*call) : "a module";
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(process.get(), INFINITE);
        char what[96];
        std::snprintf(what, sizeof what, ": did not return within %lu s; the run ends", limit / 1000);
        return {1, running + what};
    }

    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    switch (state.end) {
    case last_chance::RunEnd::finished:
        if (DWORD(state.status) == status) return {int(status), ""};
        return {state.status != 0 ? state.status : 3,
                "the process ended (" + status_text(status) + ") after its run had finished with status " +
                    std::to_string(state.status)};
    case last_chance::RunEnd::stopped: return {status != 0 ? int(status) : 1, ""};
    case last_chance::RunEnd::running: break;
    }
    return unsaid_end(state, status);
}

int supervise_run()
{
    const SupervisedEnd end = supervise(arguments_text());
    if (!end.said.empty()) say_error(end.said);
    return end.status;
}

}  // namespace panelhost
