// The checks the host makes of a module, by name. Where one refuses a
// module, the HostError it raises carries it, so that a refusal in a run
// and a finding of the validator come from the same code. What each check
// is called, how grave it is, when the validator runs it and what an
// author does about it stand in one table, validation/checks.cpp.
#pragma once

namespace panelhost {

enum class Check {
    unnamed,  // an error that is not a check of the module (a file of the host's, a usage)
    // The module's file, read without running any of its code.
    module_file,
    module_exports,
    module_extra_exports,
    module_relocations,
    module_imports,
    module_instructions,
    module_bitmaps,
    module_sounds,
    // Loading it and the frame records its exports name.
    module_load,
    frame_records,
    frame_services_entry,
    frame_routines,
    frame_overlap,
    // What it hands the host while it runs.
    tree_records,
    tree_bitmaps,
    tree_overlap,
    mouse_list,
    module_var,
    text_buffer,
    icon_answer,
    call_order,
    module_fault,
    // What it keeps from one lifecycle to the next.
    state_after_kill,
    // At the edges of what a host may hand it, and over many lifecycles.
    repeatable,
    x87_result,
    x87_control_word,
    cycle_growth,
};

inline constexpr int check_count = int(Check::cycle_growth) + 1;

}  // namespace panelhost
