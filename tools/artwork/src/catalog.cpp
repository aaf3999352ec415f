/*
 * Lists the bitmaps and sounds as data: each entry names its folders, a file and how to make the
 * content. Bitmap entries take id and size from the layout constants and hold a drawing function,
 * so nothing is painted while a list is being built. Both lists are built on the first call and
 * shared by later callers through a const reference.
 */
#include "catalog.h"

#include "art/gauges.h"
#include "boosttach/layout.h"
#include "burndial/layout.h"
#include "deiceswitches/layout.h"
#include "enginereadout/layout.h"
#include "leverbank/layout.h"
#include "lubedual/layout.h"

std::string bitmap_file_name(int id) { return std::to_string(id) + ".bmp"; }

namespace {

BitmapResource resource(std::vector<std::string> folders, const layout::Bitmap& bitmap,
                        std::function<Drawing()> drawing)
{
    // The size comes from the layout constant, not from the drawing, so a layout change shows up
    // here without an edit.
    return {std::move(folders), bitmap.id, bitmap.size.width, bitmap.size.height, std::move(drawing)};
}

}  // namespace

const std::vector<BitmapResource>& bitmap_catalog()
{
    // The lambda runs once, on first use, and lets the list be const although loops add to it.
    static const std::vector<BitmapResource> catalog = [] {
        const std::vector<std::string> lube{"LubeDual1", "LubeDual2"};
        const std::vector<std::string> round{"BoostDial", "TachDial"};
        std::vector<BitmapResource> c = {
            resource(lube, lubedual::dial, lubedual_dial),
            resource(lube, lubedual::needle, lubedual_needle),
            resource(lube, lubedual::hub_disc, lubedual_hub_disc),
            resource({"BurnDial2"}, burndial::face, burndial_face),
            resource({"BurnDial2"}, burndial::needle, burndial_needle),
            resource({"BoostDial"}, boosttach::face, [] { return round_dial_face(RoundDial::manifold_pressure); }),
            resource({"TachDial"}, boosttach::face, [] { return round_dial_face(RoundDial::engine_speed); }),
            resource(round, boosttach::needle, round_dial_needle),
            resource(round, boosttach::centre_cap, round_dial_cap),
            resource({"LeverBank"}, leverbank::background, leverbank_background),
            resource({"LeverBank"}, leverbank::throttle_knob, throttle_knob),
            resource({"LeverBank"}, leverbank::propeller_knob, propeller_knob),
            resource({"LeverBank"}, leverbank::mixture_knob, mixture_knob),
            resource({"EngineReadout"}, enginereadout::face, monitor_face),
            resource({"DeiceSwitches"}, deiceswitches::strip_off, switch_strip_off),
            {{"Panel"},
             panel_background_id,
             panel_background_size.width,
             panel_background_size.height,
             panel_background},
        };
        // The selector in page order.
        const MonitorPage pages[] = {
            MonitorPage::inst, MonitorPage::elec, MonitorPage::power, MonitorPage::temp, MonitorPage::fuel};
        // The page is captured by value because the drawing runs after the loop variable is gone.
        // pages needs at least page_count entries, in the order of selector_knob.
        for (int i = 0; i < enginereadout::page_count; ++i)
            c.push_back(resource(
                {"EngineReadout"}, enginereadout::selector_knob[i], [page = pages[i]] { return monitor_knob(page); }));
        for (int column = 0; column < deiceswitches::switch_count; ++column)
            c.push_back(
                resource({"DeiceSwitches"}, deiceswitches::switch_on[column], [column] { return switch_on(column); }));
        return c;
    }();
    return catalog;
}

const std::vector<SoundResource>& sound_catalog()
{
    // The two sounds share a file name, so their folders keep them apart. 11520 bytes are 5760
    // samples, about 0.26 s, with the peak at 0.11 s.
    static const std::vector<SoundResource> catalog = {
        {{"EngineReadout"}, "KLICK1.wav", {11520, 0.11, 0x4b4c01, "1999-03-18"}},
        {{"DeiceSwitches"}, "KLICK1.wav", {8384, 0.08, 0x4b4c02, "1999-03-18"}},
    };
    return catalog;
}
