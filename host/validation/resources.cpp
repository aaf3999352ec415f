// The module's bitmaps and sounds, found in its resource directory as the
// system's resource functions find them and decoded as the host and the
// click sound decode them.
#include "simulator/host_error.h"
#include "simulator/image.h"
#include "simulator/module_file.h"
#include "validation/file_checks.h"
#include "wave_chunks.h"

namespace panelhost {

namespace {

constexpr std::uint32_t bitmap_type = 2;
// The top bit of either half of a directory entry. In the first it says that the entry has a name
// and not a number, in the second that the entry leads to another directory; the other bits are
// then an offset from the start of the resource directory.
constexpr std::uint32_t subdirectory = 0x80000000u;
constexpr std::size_t directory_header = 16, entry_size = 8, data_entry_size = 16;
// Limits both the entries of one directory and the directories read in all.
constexpr std::uint32_t max_entries = 4096;

// The mapped image's bytes as the file holds them.
class ImageBytes {
public:
    ImageBytes(const ModuleFile& file, const std::uint8_t* bytes, std::size_t size)
        : file_(file), bytes_(bytes), size_(size)
    {
    }

    // [rva, rva + length) from one section's raw data, or null.
    const std::uint8_t* at(std::uint64_t rva, std::uint64_t length) const
    {
        for (const FileSection& s : file_.sections) {
            // Written with subtractions so that a huge length can't wrap round and seem to fit;
            // the first test has to stay first for the same reason. With a start of 0x1000 and a
            // raw size of 0x200, 0x100 bytes at 0x1100 just fit and 0x101 do not. A range that
            // runs over the section's end is not joined with the next section.
            if (rva < s.start || rva - s.start > s.raw_size || length > s.raw_size - (rva - s.start)) continue;
            const std::uint64_t offset = s.raw_offset + (rva - s.start);
            // The section table may promise more than the file has, so the end of the file is
            // tested apart from the end of the section.
            if (offset + length > size_) return nullptr;
            return bytes_ + offset;
        }
        return nullptr;
    }

    // Reads a little-endian number byte by byte, so rva needs no alignment. value is left alone
    // when the four bytes are not there.
    bool u32(std::uint64_t rva, std::uint32_t& value) const
    {
        const std::uint8_t* p = at(rva, 4);
        if (!p) return false;
        // The top byte is made unsigned before its shift, as 0x80 or more shifted by 24 would not
        // fit a signed int.
        value = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
        return true;
    }

private:
    const ModuleFile& file_;
    const std::uint8_t* bytes_;
    std::size_t size_;
};

// One resource in one language. rva and size are as the directory states them and may point
// outside the file until ImageBytes::at has been asked.
struct Resource {
    std::string type;  // "2" for a bitmap, or its name: "WAV"
    std::string name;
    std::uint32_t rva = 0, size = 0;
};

// Walks the directory's three levels: type, name, language. It keeps references to the file and
// image, which must outlive it, and its count of directories is not reset, so use a reader for one
// read.
class ResourceReader {
public:
    ResourceReader(const ModuleFile& file, const ImageBytes& image) : file_(file), image_(image) {}

    // False when the directory does not hold together.
    bool read(std::vector<Resource>& out)
    {
        std::vector<std::pair<std::uint32_t, std::string>> types;
        if (!entries(0, types)) return false;
        for (const auto& [type_offset, type] : types) {
            std::vector<std::pair<std::uint32_t, std::string>> names;
            // The first two levels must lead to further directories, and the third, below, must
            // not. This fixed depth means that a directory that points back to itself can't send
            // the reader round for ever.
            if (!(type_offset & subdirectory) || !entries(type_offset & ~subdirectory, names)) return false;
            for (const auto& [name_offset, name] : names) {
                std::vector<std::pair<std::uint32_t, std::string>> languages;
                if (!(name_offset & subdirectory) || !entries(name_offset & ~subdirectory, languages)) return false;
                for (const auto& language : languages) {
                    Resource resource{type, name};
                    // Two kinds of address meet here: the data entry is found by an offset from
                    // the directory's start, while the rva it holds counts from the start of the
                    // module and is used as it is.
                    if ((language.first & subdirectory) || !inside(language.first, data_entry_size) ||
                        !image_.u32(file_.resources + language.first, resource.rva) ||
                        !image_.u32(file_.resources + language.first + 4, resource.size))
                        return false;
                    out.push_back(resource);
                }
            }
        }
        return true;
    }

private:
    // Whether the range lies in the resource directory, with the subtraction placed so that the
    // sum can't overflow. ImageBytes::at is still needed after it, since the directory's stated
    // size says nothing of the bytes in the file.
    bool inside(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= file_.resources_size && length <= file_.resources_size - offset;
    }

    // The entries of the directory at offset: what each points at and its
    // name or number.
    bool entries(std::uint32_t offset, std::vector<std::pair<std::uint32_t, std::string>>& out)
    {
        // Entries may share a directory, so few bytes could ask for millions of visits; counting
        // each visit stops the reading at the 4097th.
        if (++directories_ > max_entries || !inside(offset, directory_header)) return false;
        const std::uint8_t* header = image_.at(file_.resources + offset, directory_header);
        if (!header) return false;
        // Named entries and numbered ones are counted apart but follow each other in one table.
        // Two 16-bit counts add up to 131070 at most, which the next line cuts to max_entries.
        const std::uint32_t count = (header[12] | header[13] << 8) + (header[14] | header[15] << 8);
        if (count > max_entries || !inside(offset + directory_header, std::uint64_t(count) * entry_size)) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t entry = file_.resources + offset + directory_header + i * entry_size;
            std::uint32_t id = 0, target = 0;
            if (!image_.u32(entry, id) || !image_.u32(entry + 4, target)) return false;
            std::string name;
            if (id & subdirectory) {
                if (!name_at(id & ~subdirectory, name)) return false;
            } else {
                // Numbers become decimal text, which is why check_resources compares a type with
                // "2" to find bitmaps.
                name = std::to_string(id);
            }
            out.emplace_back(target, name);
        }
        return true;
    }

    // A name as the directory keeps it: a count, then that many UTF-16
    // units; shown in ASCII.
    bool name_at(std::uint32_t offset, std::string& name) const
    {
        if (!inside(offset, 2)) return false;
        const std::uint8_t* length = image_.at(file_.resources + offset, 2);
        if (!length) return false;
        const std::uint32_t units = length[0] | length[1] << 8;
        // The count is in UTF-16 units, so 5 units take 10 bytes after the two of the count.
        if (!inside(offset + 2, 2ull * units)) return false;
        const std::uint8_t* text = image_.at(file_.resources + offset + 2, 2ull * units);
        if (!text) return false;
        for (std::uint32_t i = 0; i < units; ++i) {
            const std::uint32_t unit = text[2 * i] | text[2 * i + 1] << 8;
            // A unit outside printable ASCII gives one "?", so the name keeps its length in units.
            name += unit >= 0x20 && unit < 0x7F ? char(unit) : '?';
        }
        return true;
    }

    const ModuleFile& file_;
    const ImageBytes& image_;
    std::uint32_t directories_ = 0;
};

}  // namespace

// A module without a resource directory passes with no finding. A directory that does not hold
// together gives a single finding and ends the check, as the resources read up to then are not
// looked at; otherwise each faulty bitmap or sound gets a finding of its own.
void check_resources(const std::string& module_name, const ModuleFile& file, const std::uint8_t* bytes,
                     std::size_t size, std::vector<Finding>& found)
{
    if (file.resources == 0) return;
    const ImageBytes image(file, bytes, size);
    std::vector<Resource> resources;
    if (!ResourceReader(file, image).read(resources)) {
        found.push_back({Check::module_file,
                         "resource directory",
                         module_name + ": not a module the host can load: its resource directory does not hold "
                                       "together"});
        return;
    }
    for (const Resource& resource : resources) {
        // Resources of other types are left alone, even when their data lies outside the file.
        const bool bitmap = resource.type == std::to_string(bitmap_type), sound = resource.type == "WAV";
        if (!bitmap && !sound) continue;
        const std::string place = (bitmap ? "bitmap resource " : "WAV resource ") + resource.name;
        const Check check = bitmap ? Check::module_bitmaps : Check::module_sounds;
        // The data may lie anywhere in one section of the file, not only inside the resource
        // directory, so it is looked up in the image as a whole.
        const std::uint8_t* data = image.at(resource.rva, resource.size);
        std::string why;
        if (!data) {
            why = "its " + std::to_string(resource.size) + " bytes at " + address_text(resource.rva) +
                  " do not lie in the file";
        } else if (bitmap) {
            // The decoded picture is dropped. What counts is whether why has been given a reason,
            // as the finding below depends on that alone.
            Image decoded;
            decode_bitmap_resource(data, resource.size, decoded, why);
        } else {
            const void *format = nullptr, *samples = nullptr;
            std::uint32_t samples_size = 0;
            // The search fills in where the chunks are, but only its success matters here; no
            // sample is looked at.
            if (!clicksound::find_wave_chunks(data, resource.size, &format, &samples, &samples_size))
                why = "it is not a RIFF WAVE file with a format and a data chunk";
        }
        if (!why.empty()) found.push_back({check, place, module_name + ": " + place + ": " + why});
    }
}

}  // namespace panelhost
