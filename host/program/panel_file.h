// Panel files in the simulator's own form:
//
//   [Window00]
//   file=background.bmp                 // optional: the window's background bitmap
//   gauge00=LubeDual1, 16, 20, 160, 160 // module (or gauge name), x, y, and optionally w, h
//   gauge01=TachDial!Halvenor.RPM.2, 365, 20
//
// More [WindowNN] sections may follow. w, h scale the gauge to that box.
// Sections and keys that do not place gauges (window titles, views, a
// window's size_mm or position, ...) are read and left alone; comments start
// with // or ; . Parsing is a pure function of the text: every line it
// cannot use becomes "FILE:LINE: what is wrong".
#pragma once

#include <string>
#include <vector>

namespace panelhost {

struct PanelGaugeLine {
    int line = 0;
    std::string key;     // gauge00
    std::string module;  // the module, or the gauge name to look for
    std::string gauge;   // after '!': the gauge name inside module; empty otherwise
    int x = 0, y = 0;
    int width = 0, height = 0;  // 0: the gauge's own size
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
};

// "FILE:LINE: what", the form of every message about a line of a file.
std::string line_error(const std::string& file, int line, const std::string& what);

// Reads the text of file (named in messages). Returns false when any line is
// wrong, each problem in errors.
bool parse_panel_file(const std::string& file, const std::string& text, PanelFile& out,
                      std::vector<std::string>& errors);

}  // namespace panelhost
