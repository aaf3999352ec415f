/*
 * Turns one module's result into lines of text and reads such lines back into a ModuleResult. Free
 * texts are escaped on the way out so that one text fills exactly one line, which lets the reader
 * split its input with getline alone. The reader appends to the module as it goes and hangs
 * pictures and scenarios on the last finding it has read, so a finding has to come before what
 * belongs to it. The closing "end" line is what tells a whole text from one cut short.
 */
#include "validation/module_result_text.h"

#include <cstdio>
#include <limits>
#include <sstream>

#include "program/numbers.h"

namespace panelhost {

namespace {

// The backslash is doubled along with the line ends being replaced, or a path such as C:\new would
// come back with a line end in place of its "\n".
std::string escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes escaped and refuses what escaped can't have written: a backslash before another letter,
// or one at the very end. As out is emptied first, it must not be the same string as text; after a
// false it holds the part read so far.
bool unescaped(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash, so the loop's own increment then moves
        // past the pair.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::string hex_pixels(const Image& image)
{
    std::string text(image.pixels.size() * 8, '0');
    // Room for eight digits and the null that snprintf adds. The padding to eight digits puts
    // pixel i at character i * 8: a pixel of 255 becomes "000000ff".
    char digits[9];
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(image.pixels[i]));
        text.replace(i * 8, 8, digits, 8);
    }
    return text;
}

// The image must already have its final size, since its pixel count says how long the text has to
// be. That length test comes first and keeps the indexing below in range. Only lower-case digits
// are taken, as hex_pixels writes them.
bool read_pixels(const std::string& text, Image& image)
{
    if (text.size() != image.pixels.size() * 8) return false;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint32_t pixel = 0;
        for (std::size_t d = 0; d < 8; ++d) {
            const char c = text[i * 8 + d];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0) return false;
            // The first digit ends up highest: for "0000001f" the pixel is 1 after seven digits,
            // then 1 * 16 + 15 = 31.
            pixel = pixel << 4 | std::uint32_t(digit);
        }
        image.pixels[i] = pixel;
    }
    return true;
}

// "WORD A B" with two numbers from 0 to most.
bool two_numbers(const std::string& line, const std::string& word, long long most, long long& a, long long& b)
{
    // Searching backwards from position 0 can match at the start only, which makes this a prefix
    // test.
    if (line.rfind(word + " ", 0) != 0) return false;
    const std::string numbers = line.substr(word.size() + 1);
    const auto space = numbers.find(' ');
    return space != std::string::npos && parse_whole(numbers.substr(0, space), 0, most, a) &&
           parse_whole(numbers.substr(space + 1), 0, most, b);
}

}  // namespace

std::string module_result_text(const ModuleResult& module)
{
    std::string text = "module " + escaped(module.name) + "\npath " + escaped(module.path) + "\n";
    for (const Finding& finding : module.findings) {
        text += std::string("finding ") + check_info(finding.check).id + "\n" + escaped(finding.place) + "\n" +
                escaped(finding.message) + "\n" + escaped(finding.reproduce) + "\n";
        // Steps decide whether there is a scenario: without them the preset and frames are not
        // written either, and the reader leaves the finding's scenario as it was made.
        if (!finding.scenario.steps.empty())
            text += "scenario " + escaped(finding.scenario.preset) + " " + std::to_string(finding.scenario.frames) +
                    "\n" + escaped(finding.scenario.steps) + "\n";
        for (const FindingPicture& picture : finding.pictures)
            text += "picture " + std::to_string(picture.image.width) + " " + std::to_string(picture.image.height) +
                    "\n" + escaped(picture.caption) + "\n" + escaped(picture.name) + "\n" + hex_pixels(picture.image) +
                    "\n";
    }
    for (const Check check : module.not_run) text += std::string("not_run ") + check_info(check).id + "\n";
    return text + "end\n";
}

// Nothing in module is cleared, so findings and checks not run are added to those it has: pass a
// fresh one. After a false it may hold the part that was read before the bad line.
bool read_module_result(const std::string& text, ModuleResult& module)
{
    std::istringstream lines(text);
    std::string line;
    // Both helpers read into the one shared line, so whatever a caller still needs of the current
    // line has to be taken out before it calls them.
    auto next = [&](std::string& out) { return std::getline(lines, line) && unescaped(line, out); };
    auto field = [&](const std::string& word, std::string& out) {
        return std::getline(lines, line) && line.rfind(word + " ", 0) == 0 &&
               unescaped(line.substr(word.size() + 1), out);
    };
    if (!field("module", module.name) || !field("path", module.path)) return false;
    while (std::getline(lines, line)) {
        // The end must be the last line as well: a further line makes the result false. A text
        // that stops before it leaves the loop and is refused at the bottom.
        if (line == "end") return !std::getline(lines, line);
        const auto space = line.find(' ');
        if (line.rfind("picture ", 0) == 0) {
            long long width = 0, height = 0;
            // The sizes are limited before the image is made from them, so a bad line can ask for
            // 4096 by 4096 pixels at most.
            if (module.findings.empty() || !two_numbers(line, "picture", 4096, width, height)) return false;
            FindingPicture picture{"", "", Image(int(width), int(height))};
            std::string pixels;
            if (!next(picture.caption) || !next(picture.name) || !std::getline(lines, pixels) ||
                !read_pixels(pixels, picture.image))
                return false;
            module.findings.back().pictures.push_back(std::move(picture));
            continue;
        }
        if (line.rfind("scenario ", 0) == 0) {
            // "scenario PRESET FRAMES": the preset is escaped, so it holds no line end.
            const auto frames_at = line.rfind(' ');
            // In "scenario day 120" the first space is at 8 and the last at 12, leaving "day"
            // between them. In "scenario 120" both are at 8, so there is no preset and the line is
            // refused. Taking the last space lets a preset contain spaces.
            if (module.findings.empty() || frames_at <= space) return false;
            FindingScenario& scenario = module.findings.back().scenario;
            // The order counts: frames and preset are cut from the line before next overwrites it
            // with the steps.
            if (!parse_whole(line.substr(frames_at + 1), 0, std::numeric_limits<long long>::max(), scenario.frames) ||
                !unescaped(line.substr(space + 1, frames_at - space - 1), scenario.preset) || !next(scenario.steps))
                return false;
            continue;
        }
        // What is left are the two kinds of line that name a check, so the id is looked up once
        // for both. A line without a space has no id and fails here.
        const CheckInfo* info = space == std::string::npos ? nullptr : check_called(line.substr(space + 1));
        if (!info) return false;
        // A copy, because the reads of a finding's texts below replace the line.
        const std::string word = line.substr(0, space);
        if (word == "not_run") {
            module.not_run.push_back(info->check);
            continue;
        }
        Finding finding{info->check, ""};
        if (word != "finding" || !next(finding.place) || !next(finding.message) || !next(finding.reproduce))
            return false;
        module.findings.push_back(std::move(finding));
    }
    return false;
}

}  // namespace panelhost
