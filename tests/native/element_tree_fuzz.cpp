// The host's check of an element tree with any records: whatever the
// records say, it reads nothing outside the module and either refuses the
// tree with a message or accepts it.
//
// The input is the data section of the module (fuzz_module_map.h), the root
// element first.
#include "fuzz_module_map.h"
#include "simulator/host_error.h"
#include "simulator/validator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > fuzzmodule::largest_input) return 0;
    auto* root = reinterpret_cast<gaugekit::ElementHeader*>(fuzzmodule::load_module(data, size));
    panelhost::Validator validator("Fuzz.gau", fuzzmodule::module_image(size));
    try {
        validator.check_element_tree(root);
    } catch (const panelhost::HostError&) {
    }
    return 0;
}
