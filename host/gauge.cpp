/*
 * Wraps one loaded gauge module and drives its routines for the panel host. The constructor finds
 * the module's two exports, checks that the records and routines used later lie inside the
 * module's image, and fills the first import entry with the host's services. The lifecycle methods
 * all go through call_module, which prepares the host for module code and turns an error noted by
 * fail into a HostError. start runs query, install and initialize in that order, frame runs one
 * update and drawing pass, and kill undoes install.
 */
#include <windows.h>

#include "identifiers.h"
#include "panel_host.h"
#include "x87_control.h"

namespace panelhost {

// Each pointer is checked against the image before anything is read through it, so a malformed
// module ends in a HostError that names the field rather than in a fault.
Gauge::Gauge(PanelHost& host, std::string module_name, void* module_handle)
    : host_(host), module_name_(std::move(module_name)), module_(module_handle)
{
    image_ = module_image_of(module_);
    auto* module = static_cast<HMODULE>(module_);
    linkage_ = reinterpret_cast<gaugekit::ModuleLinkage*>(GetProcAddress(module, "Linkage"));
    import_table_ = reinterpret_cast<gaugekit::ImportEntry*>(GetProcAddress(module, "ImportTable"));
    if (!linkage_) throw HostError(module_name_ + ": not a gauge module: it exports no 'Linkage'");
    if (!import_table_) throw HostError(module_name_ + ": not a gauge module: it exports no 'ImportTable'");
    if (!image_.holds(linkage_, sizeof *linkage_)) throw HostError(describe("Linkage", "does not lie in the module"));
    // Room for two entries is required, although only the first is read and filled here.
    if (!image_.holds(import_table_, 2 * sizeof *import_table_))
        throw HostError(describe("ImportTable", "does not lie in the module"));
    if (import_table_[0].id != gaugekit::panel_services_import_id)
        throw HostError(describe("ImportTable[0], field id",
                                 "is " + std::to_string(import_table_[0].id) + ", not the panel services entry 15"));
    header_ = linkage_->gauges[0];
    if (!header_) throw HostError(describe("Linkage, field gauges", "lists no gauge header"));
    if (!image_.holds(header_, sizeof *header_))
        throw HostError(describe("Linkage.gauges[0]", "does not lie in the module"));
    // The field points at a variable that in turn holds the root element's address, so both the
    // variable and the element it leads to are checked.
    if (!image_.holds(header_->elements, sizeof *header_->elements))
        throw HostError(
            describe("gauge header, field elements", "does not point at a root element variable in the module"));
    if (!image_.holds(*header_->elements, sizeof(gaugekit::ElementHeader)))
        throw HostError(describe("gauge header, field elements", "the root element does not lie in the module"));
    const std::pair<const char*, const void*> routines[] = {
        {"query", reinterpret_cast<const void*>(header_->query)},
        {"install", reinterpret_cast<const void*>(header_->install)},
        {"initialize", reinterpret_cast<const void*>(header_->initialize)},
        {"update", reinterpret_cast<const void*>(header_->update)},
        {"generate", reinterpret_cast<const void*>(header_->generate)},
        {"draw", reinterpret_cast<const void*>(header_->draw)},
        {"kill", reinterpret_cast<const void*>(header_->kill)},
    };
    // A routine's length is not known, so only its first byte is tested.
    for (const auto& [field, routine] : routines)
        if (!image_.holds(routine, 1))
            throw HostError(
                describe(std::string("gauge header, field ") + field, "the routine does not lie in the module"));

    // The simulator fills the import table before it calls anything.
    import_table_[0].table = &host_.services_table();
}

Gauge::~Gauge()
{
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

std::string Gauge::describe(const std::string& record, const std::string& problem) const
{
    return module_name_ + ": " + record + ": " + problem;
}

// Throws nothing itself: call_module throws the message once the module's routine has returned.
// The first message wins, and because call_module also looks at it on entry, a gauge with a noted
// error runs no more module code.
void Gauge::fail(const std::string& message)
{
    if (pending_error_.empty()) pending_error_ = message;
}

// Runs module code as the simulator would: with the host's x87 setting, and
// with this gauge as the one whose code is running.
void Gauge::call_module(const std::function<void()>& call)
{
    if (!pending_error_.empty()) throw HostError(pending_error_);
    // Calls can nest, so the gauge that was current before is kept and put back afterwards.
    Gauge* outer = host_.current_;
    host_.current_ = this;
    const unsigned short host_control = x87_control_word();
    set_x87_control_word(x87_control_word_for(host_.x87_precision));
    call();
    set_x87_control_word(host_control);
    host_.current_ = outer;
    // Thrown only after the x87 setting and the current gauge are the host's again.
    if (!pending_error_.empty()) throw HostError(pending_error_);
}

void Gauge::query()
{
    call_module([&] { header_->query(); });
}

void Gauge::install()
{
    call_module([&] { header_->install(std::uint32_t(reinterpret_cast<std::uintptr_t>(module_))); });
    // Reached only when the call raised no error, so a failed install leaves installed_ as it was.
    installed_ = true;
}

void Gauge::initialize()
{
    call_module([&] { header_->initialize(); });
}
void Gauge::update()
{
    call_module([&] { header_->update(); });
}
void Gauge::generate(std::uint32_t phase)
{
    call_module([&] { header_->generate(phase); });
}
void Gauge::draw()
{
    call_module([&] { header_->draw(); });
}

void Gauge::kill()
{
    call_module([&] { header_->kill(); });
    installed_ = false;
}

// An error in one step throws, and the steps after it do not run.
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

// Returns the first element with this path, or null. The gauge keeps ownership of it.
const HostElement* Gauge::element(const std::string& path) const
{
    for (const auto& element : elements_)
        if (element->path == path) return element.get();
    return nullptr;
}

// Matches by the record's address, not by its contents.
HostElement* Gauge::host_element(gaugekit::ElementHeader* record)
{
    for (const auto& element : elements_)
        if (element->record == record) return element.get();
    return nullptr;
}

}  // namespace panelhost
