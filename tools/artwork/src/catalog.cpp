#include "catalog.h"

#include "art/gauges.h"

std::string bitmap_file_name(int id) { return std::to_string(id) + ".bmp"; }

const std::vector<BitmapResource>& bitmap_catalog()
{
    static const std::vector<BitmapResource> catalog = [] {
        const std::vector<std::string> lube{"LubeDual1", "LubeDual2"};
        const std::vector<std::string> round{"BoostDial", "TachDial"};
        std::vector<BitmapResource> c = {
            {lube, 102, 302, 302, lube_dual_dial},
            {lube, 101, 125, 47, lube_dual_needle},
            {lube, 103, 71, 72, lube_dual_hub_disc},
            {{"BurnDial2"}, 102, 302, 302, burn_dial_face},
            {{"BurnDial2"}, 101, 125, 47, burn_dial_needle},
            {{"BoostDial"}, 4096, 302, 302, [] { return round_dial_face(RoundDial::ManifoldPressure); }},
            {{"TachDial"}, 4096, 302, 302, [] { return round_dial_face(RoundDial::EngineSpeed); }},
            {round, 8192, 125, 47, round_dial_needle},
            {round, 12288, 71, 72, round_dial_cap},
            {{"LeverBank"}, 101, 190, 68, lever_bank_background},
            {{"LeverBank"}, 102, 38, 25, throttle_knob},
            {{"LeverBank"}, 103, 23, 29, propeller_knob},
            {{"LeverBank"}, 104, 25, 29, mixture_knob},
            {{"EngineReadout"}, 4096, 271, 102, monitor_face},
            {{"DeiceSwitches"}, 4096, 140, 49, switch_strip_off},
        };
        // Selector icon i is resource 4112 + 3 i.
        const MonitorPage pages[] = {
            MonitorPage::Inst, MonitorPage::Elec, MonitorPage::Power, MonitorPage::Temp, MonitorPage::Fuel};
        for (int i = 0; i < 5; ++i)
            c.push_back({{"EngineReadout"}, 4112 + 3 * i, 29, 29, [page = pages[i]] { return monitor_knob(page); }});
        // Switch icons step by 16, one per column.
        for (int column = 0; column < 5; ++column)
            c.push_back({{"DeiceSwitches"}, 4112 + 16 * column, 28, 49, [column] { return switch_on(column); }});
        return c;
    }();
    return catalog;
}

const std::vector<SoundResource>& sound_catalog()
{
    static const std::vector<SoundResource> catalog = {
        {{"EngineReadout"}, "KLICK1.wav", {11520, 0.11, 0x4b4c01, "1999-03-18"}},
        {{"DeiceSwitches"}, "KLICK1.wav", {8384, 0.08, 0x4b4c02, "1999-03-18"}},
    };
    return catalog;
}
