#include "frontend/compare_mode.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frontend/reports.h"
#include "program/panel.h"
#include "program/panel_opening.h"
#include "program/panel_run.h"
#include "program/scenario.h"
#include "simulator/host_error.h"
#include "simulator/panel_host.h"
#include "simulator/system_text.h"

namespace panelhost {

namespace {

// What a frame of one side shows: every element as the host holds it after
// the update, the key events of the frame, and the gauge's picture (kept
// whole only for the frame a difference is found in).
struct ElementState {
    std::string path;
    double shown, shown_x;
    std::string text;
};

struct FrameState {
    std::vector<ElementState> elements;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;  // event, value
    int width = 0, height = 0;
    std::uint64_t digest = 0;  // of the picture's pixels
    Image picture;             // kept by the side that needs it
};

// FNV-1a over the pixels: two pictures of one digest are taken as the same
// (the pictures of the frame a difference is found in are compared whole).
std::uint64_t digest_of(const Image& image)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint32_t p : image.pixels) hash = (hash ^ p) * 1099511628211ull;
    return hash;
}

// The picture is kept only with keep_picture: the digest stands for it.
FrameState state_of(const Gauge& gauge, const PanelHost& host, bool keep_picture)
{
    FrameState state;
    for (const auto& element : gauge.elements())
        state.elements.push_back({element->path, element->shown, element->shown_x, element->text});
    for (const KeyEvent& key : host.key_events()) state.keys.emplace_back(key.event_id, key.value);
    const Image& picture = gauge.frame_image();
    state.width = picture.width;
    state.height = picture.height;
    state.digest = digest_of(picture);
    if (keep_picture) state.picture = picture;
    return state;
}

// The same number to the bit: -0 is not 0, and a NaN is the NaN it was.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string pixel(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", unsigned(value));
    return text;
}

// What first differs between a frame of the first and of the second, or
// "" when nothing does.
std::string difference(const FrameState& a, const FrameState& b)
{
    if (a.elements.size() != b.elements.size())
        return "the first has " + std::to_string(a.elements.size()) + " elements, the second " +
               std::to_string(b.elements.size());
    for (std::size_t i = 0; i < a.elements.size(); ++i) {
        const ElementState &x = a.elements[i], &y = b.elements[i];
        const std::string element = "element " + printable(x.path);
        if (x.path != y.path)
            return "element " + std::to_string(i) + " is " + printable(x.path) + " against " + printable(y.path);
        if (!same(x.shown, y.shown)) return element + ": value " + number(x.shown) + " against " + number(y.shown);
        if (!same(x.shown_x, y.shown_x))
            return element + ": x value " + number(x.shown_x) + " against " + number(y.shown_x);
        if (x.text != y.text)
            return element + ": text \"" + printable(x.text) + "\" against \"" + printable(y.text) + "\"";
    }
    if (a.keys != b.keys) {
        auto list = [](const FrameState& s) {
            std::string text;
            for (const auto& [event, value] : s.keys)
                text += (text.empty() ? "" : ", ") + pixel(event) + " " + std::to_string(value);
            return text.empty() ? std::string("none") : text;
        };
        return "key events " + list(a) + " against " + list(b);
    }
    if (a.width != b.width || a.height != b.height)
        return "picture " + std::to_string(a.width) + " x " + std::to_string(a.height) + " against " +
               std::to_string(b.width) + " x " + std::to_string(b.height);
    if (a.digest == b.digest) return "";
    if (a.picture.pixels.size() != b.picture.pixels.size()) return "the pictures differ";  // one not kept
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < a.picture.pixels.size(); ++i)
        if (a.picture.pixels[i] != b.picture.pixels[i] && differing++ == 0) first = i;
    if (differing == 0) return "";
    const int x = int(first % std::size_t(a.picture.width)), y = int(first / std::size_t(a.picture.width));
    return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + pixel(a.picture.pixels[first]) +
           " against " + pixel(b.picture.pixels[first]) +
           (differing == 1 ? " (the one pixel that differs)" : " (" + std::to_string(differing) + " pixels differ)");
}

// The two pictures' difference: where they agree the first's pixels,
// faded to grey; where they differ, red; what one has and the other not,
// blue.
Image difference_picture(const Image& a, const Image& b)
{
    Image out(std::max(a.width, b.width), std::max(a.height, b.height), 0xFF0000FF);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            if (!a.contains(x, y) || !b.contains(x, y)) continue;
            const std::uint32_t p = a.at(x, y);
            if (p != b.at(x, y)) {
                out.at(x, y) = 0xFFFF0000;
                continue;
            }
            const std::uint32_t grey = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 6 + 64;
            out.at(x, y) = 0xFF000000 | grey << 16 | grey << 8 | grey;
        }
    return out;
}

// Runs the module at path frame by frame; each frame's state (with its
// picture when keep_pictures) goes to each, which returns false to end the
// run there. False when the run could not be made (said already).
bool run_side(const CommandLine& line, const std::string& path, const RunSettings& settings, bool keep_pictures,
              const std::function<bool(long long, FrameState&&)>& each)
{
    std::vector<std::string> problems;
    OpenedPanel opened;
    const PanelRequest request{{path}, "", line.preset, line.strict};
    if (!open_panel(request, opened, problems)) return false;
    PanelHost& host = *opened.host;
    Panel& panel = *opened.panel;
    host.keep_log(true);
    host.clear_log();
    const Gauge& gauge = *panel.placements().at(0).gauge;
    FrameStepper stepper(host, panel, settings);
    std::vector<std::string> snapshots;
    for (long long frame = 0; frame < settings.frames; ++frame) {
        stepper.step(frame, snapshots);
        if (!each(frame, state_of(gauge, host, keep_pictures))) break;
        host.clear_log();
    }
    panel.kill();
    return true;
}

}  // namespace

int compare_mode(const CommandLine& line)
{
    const std::string& first = line.paths[0];
    const std::string& second = line.paths[1];
    std::vector<std::string> problems;
    RunSettings run;
    run.rate = line.rate;
    run.fly = !line.preset;
    for (const auto& [id, value] : line.settings) run.held[id] = value;
    if (!line.scenario_file.empty())
        if (const auto text = read_text_file(line.scenario_file, problems))
            parse_scenario(line.scenario_file, *text, run.steps, problems);
    if (!problems.empty()) return report(problems);
    run.frames = run_frames(line, run.fly, run.steps);
    const std::string names = printable(first) + " and " + printable(second);

    try {
        // The first side's frames are kept but for their pictures (a
        // digest each); the second's are compared as they come, and the
        // first is run again to the frame they first differ in for its
        // picture: both cannot run at once, one host being active at a time.
        std::vector<FrameState> firsts;
        if (!run_side(line, first, run, false, [&](long long, FrameState&& state) {
                firsts.push_back(std::move(state));
                return true;
            }))
            return 1;
        long long differs_at = -1;
        std::string what;
        FrameState second_state;
        if (!run_side(line, second, run, true, [&](long long frame, FrameState&& state) {
                if (std::size_t(frame) >= firsts.size()) return false;
                if (difference(firsts[std::size_t(frame)], state).empty()) return true;
                differs_at = frame;
                second_state = std::move(state);
                return false;
            }))
            return 1;
        if (differs_at >= 0 && !run_side(line, first, run, true, [&](long long frame, FrameState&& state) {
                if (frame < differs_at) return true;
                firsts[std::size_t(frame)] = std::move(state);
                return false;
            }))
            return 1;
        if (differs_at >= 0) what = difference(firsts[std::size_t(differs_at)], second_state);
        if (differs_at >= 0 && what.empty())
            what = "the first module's picture, made again, is the second's: the first does not repeat its run";
        if (differs_at < 0) {
            std::printf("panelhost: %s agree: %lld frames%s, every value, text, key event and pixel\n",
                        names.c_str(),
                        run.frames,
                        run.fly ? " of the default flight" : "");
            return 0;
        }
        std::printf("panelhost: %s differ at frame %lld (%.3f s): %s\n",
                    names.c_str(),
                    differs_at,
                    double(differs_at) / run.rate,
                    what.c_str());
        const Image& a = firsts[std::size_t(differs_at)].picture;
        const Image& b = second_state.picture;
        const std::string folder = out_folder(line);
        if (make_folders(folder))
            write_pictures(folder,
                           {{"compare-first.png", "", a, {}},
                            {"compare-second.png", "", b, {}},
                            {"compare-difference.png", "", difference_picture(a, b), {}}});
        return 1;
    } catch (const HostError& error) {
        std::fprintf(stderr, "panelhost: %s\n", error.what());
        return 1;
    }
}

}  // namespace panelhost
