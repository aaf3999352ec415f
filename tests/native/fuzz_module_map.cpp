/*
 * Maps the module's span once per process, copies each fuzz input into its data section and
 * poisons the rest, then describes that layout to the validator as two sections.
 */
#include "fuzz_module_map.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzzmodule {

namespace {

std::uint8_t* mapped_module()
{
    void* at = mmap(reinterpret_cast<void*>(module_base),
                    module_span,
                    PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE,
                    -1,
                    0);
    // Comparing addresses catches a failed mmap as well as a kernel that takes the address as a
    // mere hint and maps elsewhere.
    if (at != reinterpret_cast<void*>(module_base)) {
        std::perror("mapping the module");
        std::abort();
    }
    return static_cast<std::uint8_t*>(at);
}

}  // namespace

std::uint8_t* load_module(const std::uint8_t* input, std::size_t size)
{
    static std::uint8_t* const module = mapped_module();
    // The previous input's tail is still poisoned, and a longer input would be reported while
    // being copied. The size must not exceed largest_input, or the length poisoned below would
    // wrap.
    ASAN_UNPOISON_MEMORY_REGION(module, module_span);
    std::memcpy(module + data_offset, input, size);
    ASAN_POISON_MEMORY_REGION(module + data_offset + size, module_span - data_offset - size);
    return module + data_offset;
}

panelhost::ModuleImage module_image(std::size_t input_size)
{
    panelhost::ModuleImage image;
    image.base = module_base;
    image.size = data_offset + input_size;
    image.sections = {{0, data_offset, false, true}, {data_offset, input_size, true, false}};
    return image;
}

}  // namespace fuzzmodule
