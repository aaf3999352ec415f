/*
 * Turns the catalogs into finished files in memory, then writes them below a directory or compares
 * them with what is there. Generating touches no disk and collects problems beside the files,
 * which lets generate_and_write refuse the whole batch before the first write. File paths stay
 * relative, as folder/name, until write_files or compare_with joins them to the directory.
 */
#include "generate.h"

#include <fstream>
#include <iterator>
#include <ostream>

#include "dib.h"
#include "render.h"

Generation generate(const std::vector<BitmapResource>& bitmaps, const std::vector<SoundResource>& sounds)
{
    Generation g;
    for (const BitmapResource& b : bitmaps) {
        const std::string name = bitmap_file_name(b.id);
        const RenderOutcome outcome = render_drawing(b.drawing(), b.width, b.height);
        // A failed drawing adds its problems and no file, and the loop goes on, so one run reports
        // the problems of every bitmap. They are listed under the first folder only, which
        // requires folders to be non-empty.
        if (!outcome.image) {
            for (const std::string& problem : outcome.problems)
                g.problems.push_back(b.folders.front() + "/" + name + ": " + problem);
            continue;
        }
        const std::vector<std::uint8_t> bytes = encode_dib(*outcome.image);
        // Encoded once and stored once per folder, so all copies are identical.
        for (const std::string& folder : b.folders) g.files.push_back({folder + "/" + name, bytes});
    }
    for (const SoundResource& s : sounds) {
        const std::vector<std::uint8_t> bytes = click_wav(s.click);
        for (const std::string& folder : s.folders) g.files.push_back({folder + "/" + s.file_name, bytes});
    }
    return g;
}

Generation generate_everything() { return generate(bitmap_catalog(), sound_catalog()); }

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    // Tells only whether the file opened, before anything is read; an empty file therefore gives
    // true and an empty vector.
    if (ok) *ok = static_cast<bool>(in);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> write_files(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files)
{
    std::vector<std::string> errors;
    for (const GeneratedFile& f : files) {
        const std::filesystem::path target = dir / f.path;
        std::error_code ec;
        // The error code is not checked here: if the directory is missing, opening the temporary
        // file fails below and is reported there.
        std::filesystem::create_directories(target.parent_path(), ec);
        // Write beside the target and rename, so a file is never left half written.
        const std::filesystem::path temporary = target.string() + ".partial";
        {
            // The enclosing braces close the stream before the rename, which flushes its buffer
            // and suits platforms that will not rename an open file.
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(f.bytes.data()), static_cast<std::streamsize>(f.bytes.size()));
            // Also catches a failed open, because writing to a failed stream leaves it failed. The
            // remaining files are still attempted.
            if (!out) {
                errors.push_back("cannot write " + temporary.string());
                continue;
            }
        }
        std::filesystem::rename(temporary, target, ec);
        if (ec) errors.push_back("cannot replace " + target.string() + ": " + ec.message());
    }
    return errors;
}

// Walks the expected list, not the directory, so files in dir that are not on the list are not
// mentioned.
std::vector<std::string> compare_with(const std::filesystem::path& dir, const std::vector<GeneratedFile>& files)
{
    std::vector<std::string> differences;
    for (const GeneratedFile& f : files) {
        bool found = false;
        const std::vector<std::uint8_t> existing = read_file_bytes(dir / f.path, &found);
        if (!found)
            differences.push_back("missing: " + f.path);
        else if (existing != f.bytes)
            differences.push_back("differs: " + f.path);
    }
    return differences;
}

bool generate_and_write(const std::vector<BitmapResource>& bitmaps, const std::vector<SoundResource>& sounds,
                        const std::filesystem::path& dir, std::ostream& messages)
{
    const Generation g = generate(bitmaps, sounds);
    if (!g.problems.empty()) {
        messages << "artwork: refusing to write anything; " << g.problems.size() << " problem(s):\n";
        for (const std::string& p : g.problems) messages << "  " << p << "\n";
        return false;
    }
    // Errors from here on do not undo anything: files already replaced stay, and the function
    // returns false.
    const std::vector<std::string> errors = write_files(dir, g.files);
    for (const std::string& e : errors) messages << "artwork: " << e << "\n";
    if (errors.empty()) messages << "artwork: wrote " << g.files.size() << " files under " << dir.string() << "\n";
    return errors.empty();
}
