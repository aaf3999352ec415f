/*
 * Keeps one constant table with a row for each named check and answers questions about it: the
 * whole list, the row of a Check, the row of a text ID, the word for a severity. Nothing here runs
 * a check. The code that reports a finding stores its Check, and check_info leads from that to the
 * ID, severity, level and advice. The lookups scan the rows from the top and hand out references
 * or pointers into the table itself, which is const, so they stay good while the program runs.
 */
#include "validation/checks.h"

namespace panelhost {

namespace {

const std::vector<CheckInfo> table = {
    // ---- Level 1: the file, read as bytes --------------------------------
    {Check::module_file,
     "module.file",
     Severity::error,
     1,
     "a file the host cannot read, or no 32-bit Windows library whose headers, sections and directories hold "
     "together (sizes within the file, sections in order and apart, directories within the image, the entry point "
     "in code, the export, import and relocation tables whole, no thread-local storage directory)",
     "link it as a 32-bit DLL with a standard linker; the message names the header, section or directory"},
    {Check::module_exports,
     "module.exports",
     Severity::error,
     1,
     "no export Linkage or ImportTable, or one that is not data in a readable, writable section",
     "export both records by those names, as data the module writes (not const)"},
    {Check::module_extra_exports,
     "module.extra_exports",
     Severity::warning,
     1,
     "an export other than Linkage and ImportTable",
     "export the two records only: the simulator looks up nothing else"},
    {Check::module_relocations,
     "module.relocations",
     Severity::warning,
     1,
     "no base relocations: the system can load the module only at its own base address",
     "link with relocations kept (a DLL's default; do not strip them)"},
    {Check::module_imports,
     "module.imports",
     Severity::error,
     1,
     "an import that is not a function of Windows 95 or of DirectSound as DirectX 5 has it, or one by ordinal",
     "link no C runtime and call only the system's functions of that day, by name"},
    {Check::module_instructions,
     "module.instructions",
     Severity::error,
     1,
     "an instruction the original Pentium lacks (the P6's cmov, fcmov, fcomi, ud2 and long nop, MMX, SSE and "
     "after), by the decoder's instruction set of each instruction",
     "compile for the Pentium (-march=pentium -mfpmath=387)"},
    {Check::module_bitmaps,
     "module.bitmaps",
     Severity::error,
     1,
     "a bitmap resource the host cannot decode (uncompressed 8-bit with a palette, or 24 or 32 bits)",
     "save the bitmap uncompressed at 8, 24 or 32 bits"},
    {Check::module_sounds,
     "module.sounds",
     Severity::error,
     1,
     "a WAV resource that is no RIFF WAVE file with a format and a data chunk",
     "store the whole .wav file as the resource"},
    // ---- Level 2: loaded, the frame records its exports name -------------
    {Check::module_load,
     "module.load",
     Severity::error,
     2,
     "the system cannot load the module, a library it imports from cannot be loaded, or it faults while it loads "
     "or its exports are looked up",
     "ship every library it imports from with the system's; run no code of consequence in its entry point"},
    {Check::frame_records,
     "frame.records",
     Severity::error,
     2,
     "Linkage, ImportTable, the gauge header, the root element variable or the root element outside the module or "
     "off a 4-byte boundary, or a Linkage that lists no gauge",
     "point every field at a record of the module's own static data, packed to 4 bytes"},
    {Check::frame_services_entry,
     "frame.services_entry",
     Severity::error,
     2,
     "an ImportTable whose first entry is not the panel services entry (id 15), or that lies in no writable "
     "section, where the host stores its services table",
     "make ImportTable[0] the panel services entry, in writable data"},
    {Check::frame_routines,
     "frame.routines",
     Severity::error,
     2,
     "a routine of the gauge header (query to kill) outside the module or outside an executable section",
     "point each header routine at a function of the module"},
    {Check::frame_overlap,
     "frame.overlap",
     Severity::error,
     2,
     "frame records that share bytes with ImportTable, which the host writes, or with the module's resources",
     "give each record its own storage"},
    // ---- Level 3: one lifecycle at cruise, what the module hands the host --
    {Check::tree_records,
     "tree.records",
     Severity::error,
     3,
     "at install_elements: an element record outside the module, misaligned or of an unknown type, listed twice, "
     "a tree of more than 256 elements, a failure list or next_list without its end (or an empty next_list), a "
     "calibration table of fewer than 2 or more than 256 points, records or tables outside a writable section, "
     "callbacks outside an executable one, icons of fewer than 1 or more than 64 images, bitmap ids that are not "
     "resource numbers, a root that is not a static image",
     "the message names the element by its path and the field"},
    {Check::tree_bitmaps,
     "tree.bitmaps",
     Severity::error,
     3,
     "an element's resource_id that names no bitmap the host can decode",
     "add the bitmap resource, or correct the id (an icon's images are every third id)"},
    {Check::tree_overlap,
     "tree.overlap",
     Severity::error,
     3,
     "element records and tables that overlap one another, the module's resources or any other record",
     "give each element record and calibration table its own writable storage"},
    {Check::mouse_list,
     "mouse.list",
     Severity::error,
     3,
     "at install_mouse_list: an image size the host did not install, a null list, a list without its end, a child "
     "outside every parent, an end that closes nothing or a list that ends with parents open, a list of no "
     "rectangle, a rectangle of negative size, an unknown kind, a callback outside an executable section, a list "
     "that overlaps a record the host writes",
     "end the list with its end record and close every parent; pass the size of an installed image"},
    {Check::module_var,
     "var.records",
     Severity::error,
     3,
     "at initialize_var and lookup_var: a ModuleVar outside a writable section, misaligned, or overlapping another "
     "record",
     "keep each ModuleVar in the module's writable static data"},
    {Check::text_buffer,
     "text.buffer",
     Severity::error,
     3,
     "after a text callback: the text buffer written past its end or left without a NUL",
     "write at most 10 characters and the NUL into the 11-byte buffer"},
    {Check::icon_answer,
     "icon.answer",
     Severity::error,
     3,
     "while drawing: an icon callback's answer that is not an image index (or -1 to hide it)",
     "return a whole number from 0 to the icon's image count less 1"},
    {Check::module_fault,
     "module.fault",
     Severity::error,
     3,
     "the module's code, or a thread it started, faulted; or a routine returned with the stack pointer moved or an "
     "x87 exception flag raised that the control word it ran with unmasks",
     "the message names the routine or callback, the address in the module and the exception"},
    {Check::call_order,
     "calls.order",
     Severity::error,
     3,
     "a service called out of order: another gauge's root or header, a mouse list registered before it was "
     "installed, elements drawn before they were installed, a variable looked up before it was bound, an unused "
     "service slot",
     "call the services in the order the gauge's routines are called"},
    // ---- Level 4: flown, its mouse areas and failure keys worked ---------
    {Check::state_after_kill,
     "state.after_kill",
     Severity::error,
     4,
     "after the frames of the default flight or a preset, a kill and a second install and initialize, no mouse "
     "event between: an element that shows otherwise than the module loaded afresh shows it at the same variables",
     "set what the gauge's own running changes in install or initialize; only what the pilot sets (a page, a "
     "switch) may outlive a kill"},
    // ---- Level 5: extremes, x87 settings, a fuzz, many lifecycles --------
    {Check::repeatable,
     "calls.repeatable",
     Severity::error,
     5,
     "a frame at the same variables as the frame before that shows an element otherwise",
     "draw from the host's variables and the pilot's choices only, not from a count of the calls or the clock"},
    {Check::x87_result,
     "x87.result",
     Severity::error,
     5,
     "an element that shows otherwise when the host runs the module at another x87 precision, rounding or "
     "exception mask (every one of the 24 is tried)",
     "set the control word the gauge computes under, and put it back before returning"},
    {Check::x87_control_word,
     "x87.control_word",
     Severity::error,
     5,
     "a routine or callback that returned with the x87 control word changed: the host sets it back, a simulator "
     "runs on with it",
     "save the control word before changing it and restore it before returning"},
    {Check::cycle_growth,
     "cycles.growth",
     Severity::error,
     5,
     "the process's private memory (beyond 2 MiB of the host heap's own movement), kernel handles, GDI objects or "
     "threads "
     "grown over the second half of the install and kill cycles it is put through",
     "release in kill what install and initialize made: every handle, GDI object, sound and thread"},
};

}  // namespace

// Gives out the table itself, not a copy, so a caller may keep the address of a row. The table is
// built during static initialization, whose order between source files the language leaves open:
// call this and the lookups below from main on, not from the initializer of another file's global.
const std::vector<CheckInfo>& all_checks() { return table; }

// Answers for any value of Check: one with a row gets that row, the rest, Check::unnamed among
// them, get the fallback below. The check field of the fallback reads Check::unnamed, not the
// value asked for. A new check without a row therefore shows up as host.unnamed and stops nothing.
const CheckInfo& check_info(Check check)
{
    // Rows are matched by their check field, not by position, so they can move within a level
    // without upsetting this lookup. Were a Check listed twice, the upper row would win.
    for (const CheckInfo& info : table)
        if (info.check == check) return info;
    // Static because a reference to it is returned: a plain local would be gone before the caller
    // read it. It stays out of the table, so all_checks does not list it.
    static const CheckInfo unnamed{Check::unnamed, "host.unnamed", Severity::error, 1, "", ""};
    return unnamed;
}

// Matches the whole ID, letter case included: "frame.routines" gives its row, "frame" and
// "Frame.Routines" give null, so test the answer before using it. An ID cannot be worked out from
// its enumerator (module_var is "var.records", call_order is "calls.order"); the table is the link
// between them. IDs must be unique, since a second row of the same ID could not be reached from
// here.
const CheckInfo* check_called(const std::string& id)
{
    for (const CheckInfo& info : table)
        if (id == info.id) return &info;
    // host.unnamed ends here as well, though check_info hands that ID out: an ID taken from its
    // answer does not always lead back to a row.
    return nullptr;
}

// The answer is a string literal: it may be kept and is not to be freed. The switch has no
// default, which lets a compiler that warns of unhandled enumerators point here when Severity
// grows.
const char* severity_name(Severity severity)
{
    switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::note: return "note";
    }
    // Reached just for a value that is none of the enumerators, such as a number cast to Severity.
    // Without it, such a call would run off the end of a function that must return a value.
    return "error";
}

}  // namespace panelhost
