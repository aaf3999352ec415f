#include "validation/module_result_text.h"

#include <sstream>

namespace panelhost {

namespace {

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

bool unescaped(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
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

}  // namespace

std::string module_result_text(const ModuleResult& module)
{
    std::string text = "module " + escaped(module.name) + "\npath " + escaped(module.path) + "\n";
    for (const Finding& finding : module.findings)
        text += std::string("finding ") + check_info(finding.check).id + "\n" + escaped(finding.place) + "\n" +
                escaped(finding.message) + "\n" + escaped(finding.reproduce) + "\n";
    for (const Check check : module.not_run) text += std::string("not_run ") + check_info(check).id + "\n";
    return text + "end\n";
}

bool read_module_result(const std::string& text, ModuleResult& module)
{
    std::istringstream lines(text);
    std::string line;
    auto next = [&](std::string& out) { return std::getline(lines, line) && unescaped(line, out); };
    auto field = [&](const std::string& word, std::string& out) {
        return std::getline(lines, line) && line.rfind(word + " ", 0) == 0 &&
               unescaped(line.substr(word.size() + 1), out);
    };
    if (!field("module", module.name) || !field("path", module.path)) return false;
    while (std::getline(lines, line)) {
        if (line == "end") return !std::getline(lines, line);
        const auto space = line.find(' ');
        const CheckInfo* info = space == std::string::npos ? nullptr : check_called(line.substr(space + 1));
        if (!info) return false;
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
