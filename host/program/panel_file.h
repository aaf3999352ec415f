// Panel files in the simulator's own form:
//
//   [Window00]
//   file=background.bmp                 // optional: the window's background bitmap
//   gauge00=LubeDual1, 16, 20, 160, 160 // module (or gauge name), x, y, and optionally w or w, h
//   gauge01=TachDial!Halvenor.RPM.2, 365, 20
//
// More [WindowNN] sections may follow. w, h scale the gauge to that box; w
// alone keeps the gauge's proportions. Sections and keys that do not place
// gauges (window titles, views, a window's size_mm or position, ...) are
// read and left alone. // starts a comment anywhere on a line, ; only as the
// line's first character other than blanks. Parsing is a pure function of
// the text: every line it cannot use becomes "FILE:LINE: what is wrong", and
// every line the simulator may read otherwise than meant a warning of the
// same form. A window's gauges come out in number order, as the simulator
// reads them. A gauge's module and a background name files in the gauges
// folder and the panel file's folder, or in folders inside them: a name
// with '..', an absolute path or a drive is a line that cannot be used.
#pragma once

#include <string>
#include <vector>

namespace panelhost {

struct PanelGaugeLine {
    int line = 0;
    std::string key;     // gauge00
    int number = 0;      // 0 for gauge00
    std::string module;  // the module, or the gauge name to look for
    std::string gauge;   // after '!': the gauge name inside module; empty otherwise
    int x = 0, y = 0;
    int width = 0, height = 0;  // 0: the gauge's own size; height 0 alone: the width's share of it
};

struct PanelWindow {
    int line = 0;
    std::string section;  // Window00
    std::string background;
    int background_line = 0;
    std::vector<PanelGaugeLine> gauges;
};

struct PanelFile {
    std::vector<PanelWindow> windows;  // those that place a gauge or have a background, in file order
    // Numbering the simulator may read otherwise than meant, "FILE:LINE:
    // what", in line order: a gap, a number not in two digits, one number
    // in two spellings, a line out of number order.
    std::vector<std::string> warnings;
};

// "FILE:LINE: what", the form of every message about a line of a file.
std::string line_error(const std::string& file, int line, const std::string& what);

// text as a message quotes it: whole when short, else its start and "...".
std::string excerpt(const std::string& text);

// A line of a panel or scenario file, numbered from 1.
struct TextLine {
    int number;
    std::string text;
};

// The lines of the text of file, as both readers take them: a text that is
// not plain text of bytes (UTF-16 is the one such file a text editor makes)
// gets one message and no lines; a line holding a control character (a NUL,
// say; a tab is a blank) gets its message and is left out; a UTF-8 byte
// order mark is taken off the first line. Returns false for a text that
// is not plain text; every message goes to errors.
bool plain_lines(const std::string& file, const std::string& text, std::vector<TextLine>& lines,
                 std::vector<std::string>& errors);

// problems in the order of the files' lines ("FILE:LINE: ..."), each file
// where it first appears; a message without a line keeps its place.
void sort_by_line(std::vector<std::string>& problems);

// Reads the text of file (named in messages). Returns false when any line is
// wrong, each problem in errors.
bool parse_panel_file(const std::string& file, const std::string& text, PanelFile& out,
                      std::vector<std::string>& errors);

}  // namespace panelhost
