// Which gauge's code is running, and in which routine or callback.
//
// A RunningGauge lives on the host's stack for exactly as long as the host
// has handed control to a module's code. The services that carry no gauge
// argument find their gauge through it, and a crash handler can name it:
// the guard keeps pointers to the parts of its text, which context() puts
// together in a fixed buffer only when asked, and it writes the text into
// the block the run can share with a process that watches it
// (last_chance/run_state.h), so that a run that ends without a word can be
// named all the same. Guards nest (a value callback runs inside the
// module's update routine); the innermost one is the code that is running.
#pragma once

#include <cstdint>
#include <string>

#include "last_chance/run_state.h"

namespace panelhost {

class Gauge;

// A call's name in the block shared with the supervisor, written there the
// first time the call is made; each call after names it by its entry. Kept
// by what the host calls again and again (a gauge for its routines, an
// element for its callbacks). When it goes, a call the block still names
// by it gets the text written out, and the entry is free again; when every
// entry is taken, a call writes its name itself.
class CallName {
public:
    CallName() = default;
    ~CallName();
    CallName(const CallName&) = delete;
    CallName& operator=(const CallName&) = delete;

private:
    friend class RunningGauge;
    std::int32_t entry_ = -1;  // in the shared names, once written
};

// What the host called, as its parts: "update"; "value callback" of
// "element" "root.next_list[0]"; "mouse callback" of "mouse list record" 3.
// Holds pointers only: the texts must outlast every use of it.
struct Routine {
    Routine(const char* name, CallName* kept = nullptr) : name(name), kept(kept) {}
    Routine(const char* name, const char* kind, const std::string& object, CallName* kept = nullptr)
        : name(name), kind(kind), object(object.c_str()), kept(kept)
    {
    }
    Routine(const char* name, const char* kind, int number, CallName* kept = nullptr)
        : name(name), kind(kind), number(number), kept(kept)
    {
    }

    // "value callback of element root.next_list[0]", for a message.
    std::string text() const;

    const char* name;
    const char* kind = nullptr;    // what it is called on, when anything
    const char* object = nullptr;  // which one, by name,
    int number = 0;                // or else by number
    // Where its name is kept, made from these texts and the gauge's module
    // name, when the caller keeps one; none is written again each call.
    CallName* kept = nullptr;
};

class RunningGauge {
public:
    // module: the gauge's module file name, kept for the crash handler's
    // text; routine: what the host called. Both are kept by reference and
    // must outlast the guard (a routine made for the call alone would
    // not). gauge is null for the code of a module that is no gauge yet or
    // any more (its library's entry point).
    RunningGauge(Gauge* gauge, const std::string& module, const Routine& routine);
    RunningGauge(Gauge* gauge, const std::string& module, Routine&& routine) = delete;
    ~RunningGauge();
    RunningGauge(const RunningGauge&) = delete;
    RunningGauge& operator=(const RunningGauge&) = delete;

    const Routine& routine() const { return routine_; }

    // Makes this guard the innermost again: after a fault, guards of the
    // code abandoned on the stack are gone without having run.
    void reinstate();

    // The gauge whose code is running, or null when the host's own code
    // (or a library's entry point) is.
    static Gauge* current();

    // "in <module>, <routine>" of the innermost guard, or "" when no
    // module code runs: the context of the process's last-chance handler,
    // safe to read from an exception handler. Valid until the next call.
    static const char* context();

    // How long the outermost module code may run without returning: the
    // supervisor reads the call's clock and ends a run that overruns it
    // (frontend/supervisor.h). 0 sets no limit.
    static void limit_call_time(unsigned long milliseconds);
    static unsigned long call_limit();

    // Whether a call whose clock reads began (a tick count, its low bit set
    // to mark it running) has overrun limit at now. A clock started in the
    // current millisecond may stand a tick ahead of now: not overdue.
    static bool overdue(unsigned long now, unsigned long began, unsigned long limit)
    {
        return began != 0 && long(now - began) >= long(limit);
    }

    // The host's own work inside a module's call (a service): not counted
    // against the limit, which is the module code's.
    class HostWork {
    public:
        HostWork();
        ~HostWork();
        HostWork(const HostWork&) = delete;
        HostWork& operator=(const HostWork&) = delete;

    private:
        unsigned long began_, paused_at_;
    };

    // Writes "panelhost: <module>: <routine>: <what>" with the system's own
    // calls, the host's state being past trusting, and ends the process
    // with status 1.
    [[noreturn]] static void end_run(const char* what);

    // What a module's imports of the system's ExitProcess are pointed at:
    // ends the run naming the module instead.
    static const void* exit_process_replacement();

private:
    void name_call(last_chance::RunningCall& call) const;

    Gauge* gauge_;
    const std::string& module_;
    const Routine& routine_;
    RunningGauge* outer_;
    int depth_;  // how many calls were running around this one
    bool started_clock_ = false;
};

}  // namespace panelhost
