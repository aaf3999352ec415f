// What the process holds of the system: private memory, kernel handles,
// GDI objects and threads, counted the ways that work under Wine too, so
// that a run can tell whether something grows from cycle to cycle.
#pragma once

#include <string>

namespace panelhost {

struct ProcessUsage {
    double private_kib = 0;
    unsigned long handles = 0;
    // The GDI objects the process could still make: Wine answers 0 for the
    // objects a process holds, so regions are made until the table is full
    // and freed again. Fewer free places means more objects held.
    unsigned long free_gdi_places = 0;
    unsigned long threads = 0;
};

ProcessUsage process_usage();

int threads_of_this_process();

// What grew from before to after, "GDI objects +500, handles +2", private
// memory only beyond heap_rounding_kib; empty when nothing did.
std::string growth(const ProcessUsage& before, const ProcessUsage& after, double heap_rounding_kib);

}  // namespace panelhost
