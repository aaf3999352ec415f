// artwork: draws the gauges' bitmaps and click sounds.
//
//   artwork --out DIR             write every resource under DIR/<Deliverable>/
//   artwork --check DIR           exit 0 only if DIR holds exactly what would be written
//   artwork --contact-sheet FILE  one PNG of every bitmap, for review
//                                 [--scale N] [--only Deliverable]
//   artwork --face FILE --out DIR a new gauge's face, needle, lamp, click and
//                                 header from its description (described_face.h)
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "described_face.h"
#include "generate.h"

namespace {

int usage()
{
    std::cerr << "usage: artwork --out DIR | --check DIR | --contact-sheet FILE.png [--scale N] [--only DELIVERABLE]\n"
                 "       artwork --face DESCRIPTION --out DIR\n";
    return 64;
}

// Nothing is written unless every resource passed its checks.
Generation generate_or_report()
{
    Generation g = generate_everything();
    if (!g.problems.empty()) {
        std::cerr << "artwork: refusing to write anything; " << g.problems.size() << " problem(s):\n";
        for (const std::string& p : g.problems) std::cerr << "  " << p << "\n";
    }
    return g;
}

// Writes the described face's files only when the description and every
// bitmap passed their checks.
int write_described_face(const std::string& description_file, const std::string& out)
{
    bool read = false;
    const std::vector<std::uint8_t> bytes = read_file_bytes(description_file, &read);
    if (!read) {
        std::cerr << "artwork: cannot read " << description_file << "\n";
        return 1;
    }
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> problems;
    const FaceDescription face = read_face_description(text, description_file, problems);
    Generation g;
    if (problems.empty()) g = generate_described_face(face);
    problems.insert(problems.end(), g.problems.begin(), g.problems.end());
    if (problems.empty()) problems = write_files(out, g.files);
    for (const std::string& p : problems) std::cerr << "artwork: " << p << "\n";
    return problems.empty() ? 0 : 1;
}

int run(const std::vector<std::string>& args)
{
    if (args.size() == 4 && args[0] == "--face" && args[2] == "--out") return write_described_face(args[1], args[3]);
    if (args.size() < 2) return usage();
    const std::string& mode = args[0];
    const std::string& target = args[1];

    if (mode == "--out") {
        const bool written = generate_and_write(bitmap_catalog(), sound_catalog(), target, std::cerr);
        return written ? 0 : 1;
    }
    if (mode == "--check") {
        const Generation g = generate_or_report();
        if (!g.problems.empty()) return 1;
        const std::vector<std::string> differences = compare_with(target, g.files);
        for (const std::string& d : differences) std::cerr << "artwork: " << d << "\n";
        if (differences.empty()) std::cout << "artwork: all " << g.files.size() << " files match\n";
        return differences.empty() ? 0 : 1;
    }
    if (mode == "--contact-sheet") {
        int scale = 1;
        std::string only;
        for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
            if (args[i] == "--scale")
                scale = std::max(1, std::atoi(args[i + 1].c_str()));
            else if (args[i] == "--only")
                only = args[i + 1];
            else
                return usage();
        }
        const Generation g = generate_or_report();
        if (!g.problems.empty()) return 1;
        std::string why;
        if (!write_contact_sheet(g.files, target, scale, only, &why)) {
            std::cerr << "artwork: cannot write " << target << ": " << why << "\n";
            return 1;
        }
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "artwork: " << e.what() << "\n";
        return 1;
    }
}
