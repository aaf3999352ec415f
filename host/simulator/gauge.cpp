// The gauge routines, run as the simulator runs them.
#include "simulator/gauge.h"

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

void Gauge::call_module(Routine routine, ModuleCode call)
{
    if (failed()) throw HostError(pending_check_, pending_error_);
    set_module_control_word(x87_control_word_for(host_.module_x87_mode()));
    run_module_code(routine, call);
    if (failed()) throw HostError(pending_check_, pending_error_);
}

bool Gauge::run_module_code(Routine routine, ModuleCode call)
{
    RunningGauge running(*this, module_name_, routine);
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

// A routine that returned with the stack pointer elsewhere has run over
// what it was given: the host has its own back, but the gauge's state is
// past trusting. One that left an x87 exception raised where the word it
// was given unmasks it would fault in the caller's next x87 instruction: a
// fault of the module's, as it would be in the simulator. One that changed
// the floating-point setting is set right and named once.
void Gauge::report(const Routine& routine, const CallAnomalies& anomalies)
{
    if (anomalies.stack_off()) {
        fail(describe(routine.text(),
                      "the module's code returned with the stack pointer " +
                          std::to_string(anomalies.stack_error < 0 ? -anomalies.stack_error : anomalies.stack_error) +
                          " bytes " + (anomalies.stack_error < 0 ? "below" : "above") +
                          " where it was: it popped the wrong amount or wrecked its frame"),
             Check::module_fault);
        return;
    }
    if (const std::uint16_t pending = anomalies.x87_pending()) {
        fail(describe(routine.text(),
                      "the module's code returned with the x87 exception flags " + x87_exception_names(pending) +
                          " raised, which the control word it ran with (" + address_text(anomalies.control_set) +
                          ") unmasks: the caller's next x87 instruction would fault"),
             Check::module_fault);
        return;
    }
    if (warned_x87_) return;
    warned_x87_ = true;
    std::string changed;
    if (anomalies.control_left != anomalies.control_set)
        changed = "the x87 control word " + address_text(anomalies.control_left) + " (it ran with " +
                  address_text(anomalies.control_set) + ")";
    if (anomalies.mxcsr_left != anomalies.mxcsr_entry)
        changed += (changed.empty() ? "" : " and ") + std::string("MXCSR ") + address_text(anomalies.mxcsr_left) +
                   " (it ran with " + address_text(anomalies.mxcsr_entry) + ")";
    host_.warn(describe(routine.text(), "the module's code left " + changed + "; the host set it back"));
}

void Gauge::query()
{
    call_module("query", [&] { module_call(header_->query); });
}

void Gauge::install()
{
    call_module("install",
                [&] { module_call(header_->install, std::uint32_t(reinterpret_cast<std::uintptr_t>(module_))); });
    installed_ = true;
}

void Gauge::initialize()
{
    call_module("initialize", [&] { module_call(header_->initialize); });
}

void Gauge::update()
{
    call_module("update", [&] { module_call(header_->update); });
}

void Gauge::generate(std::uint32_t phase)
{
    call_module("generate", [&] { module_call(header_->generate, phase); });
}

void Gauge::draw()
{
    call_module("draw", [&] { module_call(header_->draw); });
}

void Gauge::kill()
{
    call_module("kill", [&] { module_call(header_->kill); });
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
