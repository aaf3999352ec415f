// The gauge routines, run as the simulator runs them.
#include "simulator/gauge.h"

#include "last_chance/last_chance.h"
#include "simulator/module_threads.h"
#include "simulator/protected_call.h"
#include "simulator/running_gauge.h"

namespace panelhost {

std::string Gauge::describe(const std::string& record, const std::string& problem) const
{
    return fault_text(module_name_, record, problem);
}

void Gauge::fail(const std::string& message, Check check)
{
    // Later faults are dropped, so the error raised names the first. failed() looks only at
    // whether the message is empty, so a fault must come with a text.
    if (!pending_error_.empty()) return;
    pending_error_ = message;
    pending_check_ = check;
}

// "0x6f001234 (Module.gau + 0x00001234)", or the address alone outside it.
std::string Gauge::where_in_module(std::uint32_t address) const
{
    std::string where = address_text(address);
    if (image().holds(reinterpret_cast<const void*>(std::uintptr_t(address)), 1))
        where += " (" + module_name_ + " + " + address_text(address - image().base) + ")";
    return where;
}

// A module that put an unhandled-exception filter of its own in the host's
// place (which would take its threads' faults, and the host's) has the
// host's put back after its routine, and is told once.
void Gauge::call_module(const Routine& routine, ModuleCall& call)
{
    // A gauge already at fault runs no more module code; the same test after the call raises what
    // a service stored while the routine ran.
    if (failed()) throw HostError(pending_check_, pending_error_);
    set_module_control_word(x87_control_word_for(host_.module_x87_mode()));
    run_module_code(routine, call);
    if (last_chance::reinstall() && !warned_filter_) {
        warned_filter_ = true;
        host_.warn(describe(routine.text(),
                            "the module set an unhandled-exception filter of its own; the host put its own back"));
    }
    if (failed()) throw HostError(pending_check_, pending_error_);
}

bool Gauge::run_module_code(const Routine& routine, ModuleCall& call)
{
    RunningGauge running(this, module_name_, routine);
    Fault fault;
    CallWatch watch;
    if (call_module_protected(call, fault)) {
        if (watch.found) report(routine, watch.anomalies);
        // A thread's fault does not end the routine's own call, so it is collected here although
        // that call returned normally.
        if (take_thread_fault(image().base, fault))
            fail(describe(routine.text(),
                          "a thread the module started faulted at " + where_in_module(fault.address) + ": " +
                              fault_description(fault)),
                 Check::module_fault);
        // Returning normally is not enough: a service, report or a thread may have stored a fault
        // meanwhile, and on false call_back raises it.
        return !failed();
    }
    // The fault cut the module's code short, perhaps inside a nested call, so this call's guard is
    // made the current one again.
    running.reinstate();
    fail(describe(routine.text(),
                  "the module's code faulted at " + where_in_module(fault.address) + ": " + fault_description(fault)),
         Check::module_fault);
    return false;
}

// A problem that leaves the gauge's state past trusting is its fault; a
// setting set back is said once.
void Gauge::report(const Routine& routine, const CallAnomalies& anomalies)
{
    const CallProblem problem = call_problem(anomalies);
    if (problem.fatal) return fail(describe(routine.text(), problem.text), Check::module_fault);
    // The flag is shared by all routines: after a warning in update, the same repair in draw is
    // silent. Fatal problems are dealt with above and do not depend on it.
    if (warned_x87_) return;
    warned_x87_ = true;
    host_.warn(describe(routine.text(), problem.text));
}

void Gauge::query()
{
    ModuleCall call(header_->query);
    call_module({"query", &routine_names_.query}, call);
}

void Gauge::install()
{
    ModuleCall call(header_->install, std::uint32_t(reinterpret_cast<std::uintptr_t>(module_)));
    call_module({"install", &routine_names_.install}, call);
    // Reached only when call_module did not raise, so a failed install leaves installed_ as it
    // was.
    installed_ = true;
}

void Gauge::initialize()
{
    ModuleCall call(header_->initialize);
    call_module({"initialize", &routine_names_.initialize}, call);
}

void Gauge::update()
{
    ModuleCall call(header_->update);
    call_module({"update", &routine_names_.update}, call);
}

void Gauge::generate(std::uint32_t phase)
{
    ModuleCall call(header_->generate, phase);
    call_module({"generate", &routine_names_.generate}, call);
}

void Gauge::draw()
{
    ModuleCall call(header_->draw);
    call_module({"draw", &routine_names_.draw}, call);
}

void Gauge::kill()
{
    ModuleCall call(header_->kill);
    call_module({"kill", &routine_names_.kill}, call);
    // A kill that raises leaves installed_ unchanged too.
    installed_ = false;
}

void Gauge::start()
{
    // A HostError from one routine skips those after it, so initialize runs only once query and
    // install have succeeded.
    query();
    install();
    initialize();
}

void Gauge::frame()
{
    update();
    generate(0);
    draw();
}

const HostElement* Gauge::element(const std::string& path) const
{
    // The element still belongs to elements_; the pointer is good only until the next
    // install_elements or kill_elements.
    for (const auto& element : elements_)
        if (element->path == path) return element.get();
    return nullptr;
}

}  // namespace panelhost
