// The eight gauges side by side for the tests that run them all alike: each
// module, the host variables it reads, the bitmaps its elements draw, and
// whether it clicks. Gathered from each gauge's own table.
#pragma once

#include <cstdint>
#include <vector>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "leverbank_expected.h"
#include "lubedual_expected.h"

namespace every_gauge {

// Builds one flat row of plain facts per gauge, which parameterised tests copy and loop over, so a
// new gauge is covered by adding its row.
struct GaugeFacts {
    // Also serves as the test name suffix, so GoogleTest needs it unique and made of letters,
    // digits or underscores.
    const char* module;
    std::vector<std::int32_t> variables;
    // The missing-bitmap test refuses these one at a time and expects start to throw for each, so
    // an id the gauge can start without would fail it.
    std::vector<std::int32_t> bitmaps;
    // When false, the mouse test also demands that the picture after all the clicking equals the
    // one before.
    bool clicks;
};

inline std::vector<GaugeFacts> all_gauges()
{
    namespace bt = expected::boosttach;
    namespace bd = expected::burndial;
    namespace ds = expected::deiceswitches;
    namespace er = expected::enginereadout;
    namespace lb = expected::leverbank;
    namespace ld = expected::lubedual;
    const std::vector<std::int32_t> dial_bitmaps = {bt::face.id, bt::needle.id, bt::centre_cap.id};
    std::vector<GaugeFacts> gauges = {
        {bt::boost_dial.module, {bt::boost_dial.variable}, dial_bitmaps, false},
        {bt::tach_dial.module, {bt::tach_dial.variable}, dial_bitmaps, false},
        {bd::module, {bd::fuel_flow_2}, {bd::face.id, bd::needle.id}, false},
        {ds::module, {ds::pitot_heat_variable}, {ds::strip_off.id}, true},
        {er::module, {std::begin(er::engine_vars), std::end(er::engine_vars)}, {er::face.id}, true},
        {"LeverBank", {}, {lb::background_bitmap}, false},
    };
    // Indices 3, 4 and 5 are positions in the list above; a row inserted before them would send
    // these ids to the wrong gauge.
    for (const ds::Switch& s : ds::all_switches) gauges[3].bitmaps.push_back(s.on.id);
    for (const layout::Bitmap& knob : er::knob_images) gauges[4].bitmaps.push_back(knob.id);
    for (const lb::Lever& lever : lb::levers) {
        gauges[5].variables.push_back(lever.variable);
        gauges[5].bitmaps.push_back(lever.knob_bitmap);
    }
    for (const ld::Engine& engine : ld::engines)
        gauges.push_back({engine.module,
                          {engine.oil_temperature_var, engine.oil_pressure_var},
                          {ld::dial.id, ld::needle.id},
                          false});
    return gauges;
}

}  // namespace every_gauge
