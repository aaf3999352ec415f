/*
 * Builds the whole table of ids, names and meanings as one string, then sends it to standard
 * output or to a file. names_text walks the host's own tables on each call, so the list follows
 * them with no second copy to maintain. names_mode decides where the text goes and which status
 * comes back.
 */
#include "frontend/names_mode.h"

#include <fcntl.h>
#include <io.h>
#include <cstdio>

#include "frontend/reports.h"
#include "host_variables.h"
#include "program/host_names.h"
#include "program/vocabulary.h"

namespace panelhost {

std::string names_text()
{
    auto row = [](const std::string& id, const std::string& name, const std::string& rest) {
        std::string text = "  " + id;
        // Pads to column 9, or by two spaces after a long id: id 7 makes 3 characters, padded to
        // 9; a six-digit id makes 8 and goes on to 10, so the columns never touch.
        text.resize(std::max<std::size_t>(text.size() + 2, 9), ' ');
        text += name;
        text.resize(std::max<std::size_t>(text.size() + 2, 40), ' ');
        return text + rest + "\n";
    };
    std::string text =
        "The names panelhost takes for the host's variables and key events; an id works as well.\n"
        "\n"
        "Host variables, for --set NAME=VALUE and a scenario's set NAME VALUE, at raw values:\n";
    text += row("id", "name", "meaning; unit");
    gaugekit::for_each_host_variable([&](const gaugekit::HostVariable& variable, std::int32_t id, int engine) {
        const VariableInfo* info = variable_info(id);
        std::string meaning = variable.meaning;
        if (engine) meaning += ", engine " + std::to_string(engine);
        // info may be null; the unit then comes from the variable's own table row.
        text += row(std::to_string(id), variable_name(id), meaning + "; " + (info ? info->units : variable.unit));
    });
    text += "\nKey events, for a scenario's key NAME [VALUE]:\n";
    text += row("id", "name", "meaning");
    for (const auto& event : gaugekit::key_events) text += row(std::to_string(event.id), event.name, event.meaning);
    return text;
}

int names_mode(const CommandLine& line)
{
    const std::string text = names_text();
    if (line.out.empty()) {
        _setmode(_fileno(stdout), _O_BINARY);  // the list's own line ends, on every system
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    const std::string path = line.out + "/names.txt";
    if (!make_folders(line.out) || !write_text(path, text)) return 1;
    std::printf("panelhost: wrote %s\n", path.c_str());
    return 0;
}

}  // namespace panelhost
