// The gauge routines, run as the simulator runs them.
#include "simulator/gauge.h"

#include "simulator/protected_call.h"
#include "simulator/running_gauge.h"

namespace panelhost {

std::string Gauge::describe(const std::string& record, const std::string& problem) const
{
    return fault_text(module_name_, record, problem);
}

void Gauge::fail(const std::string& message)
{
    if (pending_error_.empty()) pending_error_ = message;
}

void Gauge::call_module(const std::string& routine, const std::function<void()>& call)
{
    if (failed()) throw HostError(pending_error_);
    {
        X87Setting x87(host_.module_precision());
        run_module_code(routine, call);
    }
    if (failed()) throw HostError(pending_error_);
}

bool Gauge::run_module_code(const std::string& routine, const std::function<void()>& call)
{
    RunningGauge running(*this, module_name_, routine);
    const unsigned short control_word = x87_control_word();
    Fault fault;
    if (call_protected(call, fault)) return true;
    set_x87_control_word(control_word);
    running.reinstate();
    std::string where = address_text(fault.address);
    if (image().holds(reinterpret_cast<const void*>(std::uintptr_t(fault.address)), 1))
        where += " (" + module_name_ + " + " + address_text(fault.address - image().base) + ")";
    fail(describe(routine, "the module's code faulted at " + where + ": " + fault_description(fault)));
    return false;
}

void Gauge::query()
{
    call_module("query", [&] { header_->query(); });
}

void Gauge::install()
{
    call_module("install", [&] { header_->install(std::uint32_t(reinterpret_cast<std::uintptr_t>(module_))); });
    installed_ = true;
}

void Gauge::initialize()
{
    call_module("initialize", [&] { header_->initialize(); });
}

void Gauge::update()
{
    call_module("update", [&] { header_->update(); });
}

void Gauge::generate(std::uint32_t phase)
{
    call_module("generate", [&] { header_->generate(phase); });
}

void Gauge::draw()
{
    call_module("draw", [&] { header_->draw(); });
}

void Gauge::kill()
{
    call_module("kill", [&] { header_->kill(); });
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
