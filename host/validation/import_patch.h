// Swaps one routine that a loaded module imports by name for another, by
// rewriting the module's import address table entry, and puts it back when
// the patch ends. The module's code then calls the replacement as it called
// the original, without knowing.
#pragma once

class ImportPatch {
public:
    ImportPatch(void* module, const char* library, const char* routine, const void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False when the module imports no such routine from that library.
    bool applied() const { return slot_ != nullptr; }
    const void* original() const { return original_; }

private:
    const void** slot_ = nullptr;
    const void* original_ = nullptr;
};
