#pragma once

#include "drawing.h"

// Oil temperature and pressure dial.
Drawing lubedual_dial();
Drawing lubedual_needle();
Drawing lubedual_hub_disc();

// Fuel flow dial.
Drawing burndial_face();
Drawing burndial_needle();

// Manifold pressure and tachometer: one design, two faces.
enum class RoundDial { manifold_pressure, engine_speed };
Drawing round_dial_face(RoundDial dial);
Drawing round_dial_needle();
Drawing round_dial_cap();

// Lever quadrant.
Drawing leverbank_background();
Drawing throttle_knob();
Drawing propeller_knob();
Drawing mixture_knob();

// Engine data monitor. Selector positions in the order of the icon images.
enum class MonitorPage { inst, elec, power, temp, fuel };
Drawing monitor_face();
Drawing monitor_knob(MonitorPage page);

// Heat and anti-ice switches: column 0..4.
Drawing switch_strip_off();
Drawing switch_on(int column);

// The default panel's background.
struct PanelBackgroundSize {
    int width, height;
};
inline constexpr PanelBackgroundSize panel_background_size{890, 330};
inline constexpr int panel_background_id = 1;
Drawing panel_background();
