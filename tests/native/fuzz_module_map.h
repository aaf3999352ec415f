// The module the record fuzz targets hand the host's validator: mapped at a
// fixed address, so that the pointers in the seed records (dumped from the
// real modules) point where they did. A code section of data_offset bytes,
// then the data section, which holds the input; the module ends where the
// input ends, and reading past it is an error the sanitizer reports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/module_image.h"

namespace fuzzmodule {

inline constexpr std::uintptr_t module_base = 0x10000000;
inline constexpr std::size_t data_offset = 0x1000;
inline constexpr std::size_t module_span = 0x20000;
inline constexpr std::size_t largest_input = module_span - data_offset;

// A routine of a seed record: any address of the code section will do,
// since the host only checks where it lies.
inline constexpr std::uintptr_t seed_routine = module_base + 0x10;

// Copies input into the data section; returns its first byte there.
std::uint8_t* load_module(const std::uint8_t* input, std::size_t size);

// The module's sections as the host reads them from a loaded image.
panelhost::ModuleImage module_image(std::size_t input_size);

}  // namespace fuzzmodule
