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
void Gauge::call_module(Routine routine, ModuleCode call)
{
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

bool Gauge::run_module_code(Routine routine, ModuleCode call)
{
    RunningGauge running(this, module_name_, routine);
    const unsigned short control_word = x87_control_word();
    Fault fault;
    CallWatch watch;
    if (call_protected(call.run, call.code, fault)) {
        if (watch.found) report(routine, watch.anomalies);
        if (take_thread_fault(image().base, fault))
            fail(describe(routine.text(),
                          "a thread the module started faulted at " + where_in_module(fault.address) + ": " +
                              fault_description(fault)),
                 Check::module_fault);
        return !failed();
    }
    set_x87_control_word(control_word);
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
    if (warned_x87_) return;
    warned_x87_ = true;
    host_.warn(describe(routine.text(), problem.text));
}

void Gauge::query()
{
    call_module({"query", &routine_names_.query}, [&] { module_call(header_->query); });
}

void Gauge::install()
{
    call_module({"install", &routine_names_.install},
                [&] { module_call(header_->install, std::uint32_t(reinterpret_cast<std::uintptr_t>(module_))); });
    installed_ = true;
}

void Gauge::initialize()
{
    call_module({"initialize", &routine_names_.initialize}, [&] { module_call(header_->initialize); });
}

void Gauge::update()
{
    call_module({"update", &routine_names_.update}, [&] { module_call(header_->update); });
}

void Gauge::generate(std::uint32_t phase)
{
    call_module({"generate", &routine_names_.generate}, [&] { module_call(header_->generate, phase); });
}

void Gauge::draw()
{
    call_module({"draw", &routine_names_.draw}, [&] { module_call(header_->draw); });
}

void Gauge::kill()
{
    call_module({"kill", &routine_names_.kill}, [&] { module_call(header_->kill); });
    installed_ = false;
}

void Gauge::start()
{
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
    for (const auto& element : elements_)
        if (element->path == path) return element.get();
    return nullptr;
}

}  // namespace panelhost
