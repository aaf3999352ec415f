// Where everything of the switch panel stands: five rocker switches side by
// side, each in a 28-pixel column of the strip. The background shows every
// switch off; a switch that is on is an icon drawn over its column, and the
// column is also the switch's click area.
#pragma once

#include "layout_types.h"

namespace deiceswitches {

inline constexpr layout::Bitmap strip_off = {4096, {140, 49}};

inline constexpr int switch_count = 5;

// From the left: SRF, PROP HEAT, WSLD HEAT, ICE LIGHT, PITOT HEAT.
inline constexpr layout::Box switch_columns[switch_count] = {
    {0, 0, 28, 49},
    {28, 0, 28, 49},
    {56, 0, 28, 49},
    {84, 0, 28, 49},
    {112, 0, 28, 49},
};

// Each switch in the on position, the size of its column; its icon stands at
// the column's top-left corner.
inline constexpr layout::Bitmap switch_on[switch_count] = {
    {4112, {28, 49}},
    {4128, {28, 49}},
    {4144, {28, 49}},
    {4160, {28, 49}},
    {4176, {28, 49}},
};

}  // namespace deiceswitches
