// The frame every gauge module shares: the two exported records and the
// names each deliverable defines for its one gauge.
#pragma once

#include "panel_services.h"
#include "records.h"

// Exported by name. The host finds the gauge through Linkage and stores its
// services table in ImportTable[0].table before it calls any routine.
extern "C" {
extern gaugekit::ModuleLinkage Linkage;
extern gaugekit::ImportEntry ImportTable[2];
}

// Defined by each deliverable for its own gauge.
extern gaugekit::GaugeHeader gauge_header;

// Set by the entry point of the modules that need their own file name
// (they link the entry point that keeps it).
extern void* module_instance;

namespace gaugekit {

// The services table, fetched at the time of each call; no copy is kept.
inline PanelServices& services() { return *ImportTable[0].table; }

}  // namespace gaugekit
