// The live window's test, the host's side: the input the test sends, and
// what the window must then show. It runs the test's panel file through the
// host without a window, sends it the same input, and compares the panel it
// draws with a screenshot of the live window. The panel's top-left corner
// stands at SX, SY on the screen.
//
//   live_check PANEL.cfg --points SX SY
//                                    the screen points of the input
//   live_check PANEL.cfg SHOT.xwd SX SY OUT.png
//                                    checks the screenshot (X window dump of
//                                    the screen); writes the panel's part of
//                                    it to OUT.png. Status 0 when it shows
//                                    what the host draws after the input, 1
//                                    when not (yet), 2 for a usage error.
//   live_check PANEL.cfg --tooltip SHOT.xwd SX SY OUT.png
//                                    checks that a tooltip shows below the
//                                    pointer resting over the mixture levers
//   live_check --sounds CAPTURE N    checks that the sound device has played
//                                    at least N sounds into CAPTURE
//   live_check --inside W H          checks that the live window's inside is
//                                    W x H pixels, as the window system has it
//   live_check --screen SHOT.xwd OUT.png
//                                    writes the whole screenshot as a PNG
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "last_chance/last_chance.h"
#include "program/panel.h"
#include "program/presets.h"

using namespace panelhost;

namespace {

// The input, in each gauge's own pixels (the panel places the quadrant
// first, the switches second, both at their own size): a press in engine
// 1's throttle column of the quadrant, a drag up it, a release; a click on
// the first switch; then the pointer rests over the mixture levers, whose
// tooltip shows.
constexpr int press_x = 70, press_y = 50, drag_y = 12;
constexpr int switch_x = 14, switch_y = 24;
constexpr int hover_x = 150, hover_y = 34;

// The test's panel file, its modules in the current folder, run as the
// live window runs it: held at the cruise preset.
struct Offline {
    PanelHost host;
    std::unique_ptr<Panel> panel;

    explicit Offline(const std::string& panel_file)
    {
        std::vector<PanelPlacement> placements;
        std::vector<std::optional<Image>> backgrounds;
        std::vector<std::string> problems, warnings;
        read_panel(panel_file, ".", placements, backgrounds, problems, warnings);
        if (!problems.empty()) throw HostError(problems.front());
        std::vector<VariableSetting> preset;
        preset_variables("cruise", preset);
        for (const auto& [id, value] : preset) host.set_variable(id, value);
        panel = std::make_unique<Panel>(host, placements, backgrounds, false);
        panel->start();
    }

    Image frame()
    {
        panel->frame();
        return panel->picture();
    }
};

// An X window dump of a true-colour screen, as 0xAARRGGBB.
bool read_xwd(const std::string& path, Image& out, std::string& why)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), {}};
    auto word = [&](std::size_t at) {
        return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
               data[at + 3];
    };
    if (data.size() < 100) return why = "too short for a window dump", false;
    const std::uint32_t header_size = word(0), format = word(8), width = word(16), height = word(20),
                        byte_order = word(28), bits = word(44), line = word(48), red = word(56), green = word(60),
                        blue = word(64), colours = word(76);
    const std::uint32_t step = bits / 8;  // bytes a pixel; lines may be padded beyond width * step
    if (format != 2 || (bits != 24 && bits != 32) || line < std::uint64_t(width) * step)
        return why = "not a true-colour ZPixmap dump", false;
    const std::size_t pixels = header_size + std::size_t(colours) * 12;
    if (data.size() < pixels + std::size_t(line) * height) return why = "shorter than its header says", false;
    auto channel = [](std::uint32_t value, std::uint32_t mask) {
        if (mask == 0) return 0u;
        while (!(mask & 1)) mask >>= 1, value >>= 1;
        return value & mask & 0xFF;
    };
    out = Image(int(width), int(height));
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &data[pixels + std::size_t(y) * line + std::size_t(x) * step];
            std::uint32_t value = 0;
            for (std::uint32_t i = 0; i < step; ++i)
                value |= std::uint32_t(p[i]) << (8 * (byte_order == 0 ? i : step - 1 - i));
            out.at(int(x), int(y)) =
                0xFF000000u | channel(value, red) << 16 | channel(value, green) << 8 | channel(value, blue);
        }
    return true;
}

int differing_pixels(const Image& a, const Image& b, int& first_x, int& first_y)
{
    int count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF) && count++ == 0) first_x = x, first_y = y;
    return count;
}

int number(const char* text) { return std::atoi(text); }

// A tooltip shows just below and right of the pointer at (hx, hy), in the
// system's tooltip colour. Writes that part of the screen to out.
int check_tooltip(const std::string& shot, int hx, int hy, const std::string& out)
{
    Image screen;
    std::string why;
    if (!read_xwd(shot, screen, why)) {
        std::fprintf(stderr, "live_check: %s: %s\n", shot.c_str(), why.c_str());
        return 1;
    }
    const COLORREF info = GetSysColor(COLOR_INFOBK);
    const std::uint32_t tooltip_colour = GetRValue(info) << 16 | GetGValue(info) << 8 | GetBValue(info);
    constexpr int width = 160, height = 60;
    Image part(width, height);
    int found = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int column = hx - 20 + x, row = hy - 10 + y;
            if (!screen.contains(column, row)) continue;
            part.at(x, y) = screen.at(column, row);
            if ((part.at(x, y) & 0xFFFFFF) == tooltip_colour && column > hx && row > hy) ++found;
        }
    if (!write_png(out, part, why)) std::fprintf(stderr, "live_check: cannot write %s: %s\n", out.c_str(), why.c_str());
    if (found < 100) {
        std::printf("live_check: no tooltip below the pointer at %d,%d (%d pixels of its colour)\n", hx, hy, found);
        return 1;
    }
    std::printf("live_check: a tooltip shows below the pointer\n");
    return 0;
}

}  // namespace

// The sounds in what the device played: runs of samples that are not all
// zero bytes, apart by more than a tenth of a second of silence (in 32-bit
// samples of two channels at 44.1 kHz, at most; fewer bytes a sample only
// make the gap longer).
int sounds_in(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(file), {}};
    constexpr std::size_t gap = 4 * 2 * 4410;
    int sounds = 0;
    std::size_t silent = gap;
    for (unsigned char byte : data) {
        if (byte == 0) {
            ++silent;
            continue;
        }
        if (silent >= gap) ++sounds;
        silent = 0;
    }
    return sounds;
}

int main(int argc, char** argv)
{
    last_chance::install("live_check");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--sounds") {
        const int sounds = sounds_in(args[1]), wanted = number(args[2].c_str());
        std::printf("live_check: %d sounds played, %d wanted\n", sounds, wanted);
        return sounds >= wanted ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "--inside") {
        // The window is another program's: found by its class, measured by
        // the window system.
        const HWND window = FindWindowW(L"panelhost.live", nullptr);
        RECT inside{};
        if (!window || !GetClientRect(window, &inside)) {
            std::printf("live_check: no live window\n");
            return 1;
        }
        const int width = number(args[1].c_str()), height = number(args[2].c_str());
        std::printf("live_check: the live window's inside is %ld x %ld, %d x %d wanted\n",
                    inside.right,
                    inside.bottom,
                    width,
                    height);
        return inside.right == width && inside.bottom == height ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "--screen") {
        Image screen;
        std::string why;
        if (!read_xwd(args[1], screen, why) || !write_png(args[2], screen, why)) {
            std::fprintf(stderr, "live_check: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "usage: live_check PANEL.cfg --points SX SY | live_check PANEL.cfg SHOT.xwd SX SY OUT.png | "
                     "live_check PANEL.cfg --tooltip SHOT.xwd SX SY OUT.png\n");
        return 2;
    }
    try {
        Offline offline(args[0]);
        const PanelPlacement& lever = offline.panel->placements().at(0);
        const PanelPlacement& switch_panel = offline.panel->placements().at(1);
        if (args[1] == "--points") {
            const int sx = number(args[2].c_str()), sy = number(args[3].c_str());
            std::printf("%d %d %d %d %d %d %d %d\n",
                        sx + lever.x + press_x,
                        sy + lever.y + press_y,
                        sx + lever.x + press_x,
                        sy + lever.y + drag_y,
                        sx + switch_panel.x + switch_x,
                        sy + switch_panel.y + switch_y,
                        sx + lever.x + hover_x,
                        sy + lever.y + hover_y);
            return 0;
        }
        if (args[1] == "--tooltip" && args.size() == 6)
            return check_tooltip(args[2],
                                 number(args[3].c_str()) + lever.x + hover_x,
                                 number(args[4].c_str()) + lever.y + hover_y,
                                 args[5]);
        if (args.size() != 5) return std::fprintf(stderr, "live_check: wrong arguments\n"), 2;
        const Image before = offline.frame();
        Panel& panel = *offline.panel;
        panel.press(lever.x + press_x, lever.y + press_y);
        panel.move(lever.x + press_x, lever.y + drag_y);
        panel.release();
        panel.press(switch_panel.x + switch_x, switch_panel.y + switch_y);
        panel.release();
        const Image expected = offline.frame();
        int x = 0, y = 0;
        if (differing_pixels(before, expected, x, y) == 0) {
            std::fprintf(stderr, "live_check: the input changes nothing on the panel; it tests nothing\n");
            return 2;
        }

        Image screen;
        std::string why;
        if (!read_xwd(args[1], screen, why)) {
            std::fprintf(stderr, "live_check: %s: %s\n", args[1].c_str(), why.c_str());
            return 1;
        }
        const int sx = number(args[2].c_str()), sy = number(args[3].c_str());
        if (sx < 0 || sy < 0 || sx + expected.width > screen.width || sy + expected.height > screen.height) {
            std::fprintf(stderr, "live_check: the panel does not lie on the screen\n");
            return 1;
        }
        Image shown(expected.width, expected.height);
        for (int row = 0; row < shown.height; ++row)
            for (int column = 0; column < shown.width; ++column)
                shown.at(column, row) = screen.at(sx + column, sy + row);
        if (!write_png(args[4], shown, why))
            std::fprintf(stderr, "live_check: cannot write %s: %s\n", args[4].c_str(), why.c_str());
        const int wrong = differing_pixels(shown, expected, x, y);
        if (wrong != 0) {
            const int stale = differing_pixels(shown, before, x, y);
            std::printf("live_check: %d pixels differ from the panel after the input (%s); first at %d,%d\n",
                        wrong,
                        stale == 0 ? "the window shows the panel before it" : "nor does it show the panel before it",
                        x,
                        y);
            return 1;
        }
        std::printf("live_check: the window shows the panel after the input\n");
        return 0;
    } catch (const HostError& error) {
        std::fprintf(stderr, "live_check: %s\n", error.what());
        return 1;
    }
}
