/*
 * Keeps the block in which a run records what it is doing and how it ends. It is the process's own
 * until attach_run_state copies it into a shared mapping and switches current_run_state, so a
 * reference taken before that goes stale.
 */
#include "last_chance/run_state.h"

#include <windows.h>

namespace last_chance {

namespace {

RunState own_state = {};

}  // namespace

RunState* volatile current_run_state = &own_state;

const RunningCall& call_entry(const RunState& state, int i)
{
    // Read once, so that the range check and the index use the same value.
    const std::int32_t named = state.named[i];
    constexpr std::int32_t names = std::int32_t(sizeof state.names / sizeof state.names[0]);
    return named > 0 && named <= names ? state.names[named - 1] : state.calls[i];
}

bool attach_run_state(const char* handle_number)
{
    UINT_PTR number = 0;
    if (handle_number == nullptr || *handle_number == '\0') return false;
    for (const char* at = handle_number; *at != '\0'; ++at) {
        // Checked before multiplying: 0x0FFFFFFF * 10 + 9 still fits in 32 bits.
        if (*at < '0' || *at > '9' || number > 0x0FFFFFFF) return false;
        number = number * 10 + UINT_PTR(*at - '0');
    }
    void* view = MapViewOfFile(reinterpret_cast<HANDLE>(number), FILE_MAP_WRITE, 0, 0, sizeof(RunState));
    if (view == nullptr) return false;
    RunState* shared = static_cast<RunState*>(view);
    *shared = own_state;
    current_run_state = shared;
    return true;
}

void note_run_end(RunEnd end, int status)
{
    RunState& run = *current_run_state;
    // Both volatile: the status stands before the end that says to read it.
    run.status = status;
    run.end = end;
}

void stop_process(int status)
{
    note_run_end(RunEnd::stopped, status);
    TerminateProcess(GetCurrentProcess(), UINT(status));
    // Keeps the promise not to return, should TerminateProcess come back.
    for (;;) Sleep(INFINITE);
}

}  // namespace last_chance
