// The reference page of a gauge module, as a panel author reads it: made
// from the module itself by loading it through the host, so that it cannot
// drift from what the module does.
#pragma once

#include <string>

namespace panelhost {

// Loads the module at path (UTF-8), runs it as the simulator would and
// returns its page in Markdown: gauge name, file, pixel size and size_mm,
// the host variables it reads with the units it expects, the key events it
// sends, its mouse areas with their tooltips, and its failure keys. The key
// events sent by callbacks are found by exercising each area: a press in
// the middle of a click area, a drag over the whole height of a drag area.
// Raises HostError when the module cannot be run.
std::string describe_gauge(const std::string& path);

// The module's file name without folder and extension, as a panel file's
// gaugeNN line names it.
std::string module_stem(const std::string& path);

}  // namespace panelhost
