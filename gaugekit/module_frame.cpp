#include "module.h"

#include "identifiers.h"

namespace {

void __stdcall module_nothing() {}

}  // namespace

extern "C" {

constinit gaugekit::ModuleLinkage Linkage = {
    .module_id = gaugekit::module_id,
    .module_init = module_nothing,
    .module_deinit = module_nothing,
    .module_flags = 0,
    .module_priority = 0,
    .module_version = 0,
    .gauges = {&gauge_header, nullptr},
};

constinit gaugekit::ImportEntry ImportTable[2] = {
    {.id = gaugekit::panel_services_import_id, .table = nullptr},
    {.id = 0, .table = nullptr},
};

// The library entry point of modules that keep no instance handle. It
// reports success for every notification. Living beside the exported
// records, it is what brings them into the link.
int __stdcall gaugekit_entry(void*, unsigned long, void*) { return 1; }
}
