// The host's checks at load and at install_elements with any records: the
// frame records (Linkage at the data section's start, ImportTable at byte
// 32) and then the element tree the gauge header names. Whatever they say,
// the host reads nothing outside the module and either refuses them with a
// message or accepts them.
#include "fuzz_module_map.h"
#include "simulator/host_error.h"
#include "simulator/validator.h"

using namespace gaugekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 48 || size > fuzzmodule::largest_input) return 0;
    std::uint8_t* const records = fuzzmodule::load_module(data, size);
    panelhost::Validator validator("Fuzz.gau", fuzzmodule::module_image(size));
    try {
        GaugeHeader* header = validator.check_frame(reinterpret_cast<ModuleLinkage*>(records),
                                                    reinterpret_cast<ImportEntry*>(records + 32));
        validator.check_element_tree(*header->elements);
    } catch (const panelhost::HostError&) {
    }
    return 0;
}
