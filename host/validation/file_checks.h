// The validator's first level: what a module's file says about it, read as
// bytes, without the system loader and without running any of its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "validation/finding.h"

namespace panelhost {

struct ModuleFile;

// Every finding of the level-1 checks in bytes[0, size). A file the host
// cannot read as a library gives that one finding and no other.
std::vector<Finding> check_module_file(const std::string& module_name, const std::uint8_t* bytes, std::size_t size);

// The imports that are not functions of Windows 95 or DirectSound.
void check_imports(const std::string& module_name, const ModuleFile& file, std::vector<Finding>& found);

// Every instruction of the code sections that the original Pentium lacks.
void check_instructions(const std::string& module_name, const ModuleFile& file, const std::uint8_t* bytes,
                        std::vector<Finding>& found);

// Every bitmap and WAV resource that does not decode.
void check_resources(const std::string& module_name, const ModuleFile& file, const std::uint8_t* bytes,
                     std::size_t size, std::vector<Finding>& found);

}  // namespace panelhost
