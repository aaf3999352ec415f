/*
 * Validates modules, each in a watched process of its own when there are several and the level is
 * 2 or more. The parent makes a temporary file and names it in a hidden argument; the child writes
 * its one module's result there as text, and the parent reads it back. Worker threads share a
 * counter that hands out the modules, and each fills its own slot of the results. In the child,
 * join_supervisor has to take its argument out before join_validation, since both look only at the
 * first one.
 */
#include "frontend/validation_children.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "frontend/reports.h"
#include "frontend/supervisor.h"
#include "frontend/validate_status.h"
#include "simulator/system_text.h"
#include "validation/module_result_text.h"

namespace panelhost {

namespace {

// The hidden argument of a validation's child, followed by its result file.
constexpr char child_argument[] = "--validation-for-parent=";

// A new empty file of the system's temporary folder, or "".
std::wstring temporary_file()
{
    wchar_t folder[MAX_PATH + 1], file[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    // With 0 as its number, GetTempFileNameW creates the file as it picks the name, so workers
    // side by side do not get the same one.
    if (length == 0 || length > MAX_PATH || !GetTempFileNameW(folder, L"pvr", 0, file)) return L"";
    return file;
}

bool read_file(const std::wstring& path, std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    text.clear();
    char buffer[65536];
    DWORD read = 0;
    // ReadFile succeeds with 0 bytes at the end of the file and fails on an error, so ok tells the
    // two apart once the loop is over.
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr)) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return ok;
}

// finished becomes true only once the module's result has been read back. Until then end holds a
// failing status, which also stands when an exception cuts the run short.
struct ChildRun {
    bool finished = false;
    SupervisedEnd end{validator_failed, ""};
    ModuleResult module;
};

ChildRun validate_in_child(const ValidationRequest& request, int call_limit, const std::string& path)
{
    ChildRun run;
    const std::wstring file = temporary_file();
    if (file.empty()) {
        run.end.said =
            "cannot validate " + path + ": no temporary file for its result: " + system_message(GetLastError());
        return run;
    }
    std::wstring arguments = to_wide(command_line_argument(child_argument + to_utf8(file))) + L" --call-limit " +
                             std::to_wstring(call_limit);
    for (const std::string& argument : validation_arguments(request, path))
        arguments += L" " + to_wide(command_line_argument(argument));
    run.end = supervise(arguments);
    std::string text;
    const bool read = read_file(file, text);
    // Deleted before the end is judged, so that the return for a failed child leaves no file
    // behind.
    DeleteFileW(file.c_str());
    // Status 0 says only that the child wrote its result, whatever its findings are.
    if (run.end.status != 0 || !run.end.said.empty()) return run;
    run.finished = read && read_module_result(text, run.module);
    // Replaces the child's status 0, which validate_modules would otherwise hand on in stopped.
    if (!run.finished) run.end = {validator_failed, path + ": its validation in a process of its own gave no result"};
    return run;
}

}  // namespace

std::string join_validation(std::vector<std::string>& args)
{
    return take_hidden_argument(args, child_argument).value_or("");
}

int validate_for_parent(const ValidationRequest& request, const std::string& file)
{
    // Calls validate, not validate_modules, so a child starts no children. Findings do not change
    // the status returned, only a failure to give the result does.
    const ValidationResult result = validate(request);
    if (result.modules.size() != 1) {
        say_error("a validation's child validates one module, not " + std::to_string(result.modules.size()));
        return validator_failed;
    }
    return write_text(file, module_result_text(result.modules[0])) ? validate_passed : validator_failed;
}

bool validate_modules(const ValidationRequest& request, int call_limit, ValidationResult& result, int& stopped)
{
    // A run without paths fills in what belongs to the whole validation, such as the checks
    // chosen; the modules' results are added below.
    ValidationRequest none = request;
    none.paths.clear();
    result = validate(none);
    const std::vector<std::string> paths = modules_named(request.paths);
    if (paths.size() < 2 || request.level < 2 || result.checks.empty()) {
        for (const std::string& path : paths) result.modules.push_back(validate_module(request, path));
        return true;
    }
    // Each worker takes the next module not yet taken; the results stand
    // in the modules' order.
    std::vector<ChildRun> runs(paths.size());
    // Each index goes to one worker, and runs no longer changes size, so the slots need no lock.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next++) < paths.size();) {
            // An exception that left a worker thread would end the whole process.
            try {
                runs[i] = validate_in_child(request, call_limit, paths[i]);
            } catch (const std::exception& error) {
                runs[i].end.said = "the validator failed: " + std::string(error.what());
            }
        }
    };
    // hardware_concurrency may return 0, which becomes 1; 8 processors and 3 modules make 3. The
    // calling thread is one of them, so 2 are started.
    const std::size_t side_by_side = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, paths.size());
    std::vector<std::thread> workers;
    try {
        while (workers.size() + 1 < side_by_side) workers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer side by side: the workers there are take every module.
    }
    work();
    for (std::thread& worker : workers) worker.join();
    // The first module whose child did not finish ends the validation, as
    // it would have ended one process that validated them in turn.
    for (ChildRun& run : runs) {
        // First in the modules' order, not in time: every child has ended by now, and the results
        // after this one are dropped.
        if (!run.finished) {
            if (!run.end.said.empty()) say_error(run.end.said);
            stopped = run.end.status;
            return false;
        }
        result.modules.push_back(std::move(run.module));
    }
    return true;
}

}  // namespace panelhost
