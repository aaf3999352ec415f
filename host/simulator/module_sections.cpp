// Which sections of a module's image an address lies in: plain arithmetic
// on the section table, apart from the reading of the image itself.
#include "simulator/module_image.h"

namespace panelhost {

namespace {

const ImageSection* section_at(const ModuleImage& image, std::uintptr_t address)
{
    if (address < image.base) return nullptr;
    const std::uintptr_t offset = address - image.base;
    for (const ImageSection& section : image.sections)
        if (offset >= section.start && offset - section.start < section.size) return &section;
    return nullptr;
}

}  // namespace

bool ModuleImage::writable(const void* address, std::size_t bytes) const
{
    if (!holds(address, bytes)) return false;
    // Sections follow one another; a record may span two writable ones.
    std::uintptr_t at = reinterpret_cast<std::uintptr_t>(address);
    const std::uintptr_t end = at + bytes;
    while (at < end) {
        const ImageSection* section = section_at(*this, at);
        if (!section || !section->writable) return false;
        at = base + section->start + section->size;
    }
    return true;
}

bool ModuleImage::executable(const void* address) const
{
    const ImageSection* section = section_at(*this, reinterpret_cast<std::uintptr_t>(address));
    return section && section->executable;
}

}  // namespace panelhost
