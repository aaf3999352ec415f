/*
 * Finds the import slot, saves its pointer and writes the replacement; destruction writes the
 * saved pointer back, and a missing slot makes both do nothing.
 */
#include "validation/import_patch.h"

#include "simulator/module_image.h"

ImportPatch::ImportPatch(void* module, const char* library, const char* routine, const void* replacement)
    : slot_(panelhost::import_slot(module, library, routine))
{
    if (!slot_) return;
    original_ = *slot_;
    panelhost::write_import_slot(slot_, replacement);
}

ImportPatch::~ImportPatch()
{
    // The slot lies in the module's memory, so the module must still be loaded here.
    if (slot_) panelhost::write_import_slot(slot_, original_);
}
