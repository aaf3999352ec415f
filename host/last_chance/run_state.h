// What a run shares with the process of ours that watches it.
//
// A program that runs module code runs as the child of a supervisor (the
// same program started again), which must be able to say what ended the run
// even when nothing of the run's process is left to say it: a module that
// ends the process, wrecks the stack or never returns. The two share one
// block of memory, a RunState, which the run writes as it goes and the
// supervisor reads once the run has ended or overrun its call limit:
//
//   - which module's code is running, and in which routine, innermost last;
//   - since when the outermost module call has run (the call limit's clock);
//   - at the end, the status the run ends with and whether it said why.
//
// The run writes it without allocation or lock, from any state its code is
// in. A process that no supervisor watches writes into a block of its own,
// which nobody reads.
#pragma once

#include <cstdint>

namespace last_chance {

// One module call, as its message names it: "TachDial.gau", "update".
struct RunningCall {
    char module[64];
    char routine[128];
};

enum class RunEnd : std::int32_t {
    running = 0,
    finished = 1,  // the run ended on its own with status; what went wrong, if anything, it said
    stopped = 2,   // the run stopped for a fault it named (a crash line, a module that would not return)
};

struct RunState {
    // The clock of the outermost module call: its tick count with the low
    // bit set while module code runs, 0 while the host's own code does.
    volatile std::uint32_t call_began;
    // Milliseconds a module call may run; 0 sets no limit.
    volatile std::uint32_t call_limit;
    // How many module calls nest now; calls[depth - 1] is running. A call
    // deeper than the table has room for shares its last entry. calls[0]
    // keeps the last outermost call after it returned.
    volatile std::int32_t depth;
    volatile RunEnd end;
    volatile std::int32_t status;
    RunningCall calls[8];
    // A call the host makes again and again (a gauge's routine, an
    // element's callback) is named by an entry of names, written once:
    // named[i] is that entry's index + 1, or 0 where calls[i] holds the
    // text itself.
    volatile std::int32_t named[8];
    RunningCall names[256];
    // Threads that modules started and that still run, and the module the
    // last of them to start began in: a module's thread may end the process
    // while the host's own code, or another module's, runs.
    volatile std::int32_t module_threads;
    char thread_module[64];
};

// The name of the call in entry i of calls, wherever it is written.
const RunningCall& call_entry(const RunState& state, int i);

// The process's block: the supervisor's, once attach_run_state has mapped
// it, else one of its own (read on every module call: inline).
extern RunState* volatile current_run_state;
inline RunState& run_state() { return *current_run_state; }

// Maps the block behind an inherited file mapping handle, given as its
// number in decimal. Returns false (and keeps the process's own block) when
// the text is no handle of a mapping.
bool attach_run_state(const char* handle_number);

// Notes how the run ends, before it does.
void note_run_end(RunEnd end, int status);

// Notes that the run stopped with status, having said why, and ends the
// process at once.
[[noreturn]] void stop_process(int status);

}  // namespace last_chance
