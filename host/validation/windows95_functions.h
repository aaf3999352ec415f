// The functions of the system a gauge module may import: those of Windows
// 95 and of DirectSound as DirectX 5 has it (windows95_functions.cpp).
#pragma once

#include <string_view>

namespace panelhost {

// Whether library ("KERNEL32.dll", in any case) exported function, by that
// name, in Windows 95, or DSOUND in DirectX 5.
bool windows95_function(std::string_view library, std::string_view function);

}  // namespace panelhost
