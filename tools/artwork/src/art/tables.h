#pragma once

#include <vector>

#include "dial_scale.h"

// The needles' calibration tables in the order the needle records store
// them. The artwork puts each point on the outer end of its mark.

inline const std::vector<TablePoint> kOilTemperatureTable = {
    {0, 102, 261}, {40, 56, 228}, {80, 33, 174}, {90, 32, 144}, {120, 66, 67}};

inline const std::vector<TablePoint> kOilPressureTable = {
    {100, 238, 67}, {80, 268, 118}, {60, 274, 148}, {40, 260, 208}, {0, 217, 253}};

inline const std::vector<TablePoint> kFuelFlowTable = {{0, 60, 82},
                                                       {3, 81, 68},
                                                       {5, 115, 46},
                                                       {10, 209, 50},
                                                       {15, 267, 128},
                                                       {20, 245, 218},
                                                       {25, 167, 261},
                                                       {30, 80, 232},
                                                       {31, 67, 219}};

// Both round dials share the points; in the face bitmap's own coordinates
// they are the outer ends of the seven numbered marks.
inline std::vector<TablePoint> boost_tach_table(const double (&values)[7])
{
    constexpr int kPoints[7][2] = {{235, 71}, {267, 168}, {210, 254}, {112, 262}, {44, 198}, {45, 102}, {108, 43}};
    std::vector<TablePoint> table;
    for (int i = 0; i < 7; ++i) table.push_back({values[i], kPoints[i][0], kPoints[i][1]});
    return table;
}
inline constexpr double kManifoldPressureValues[7] = {0, 10, 15, 20, 25, 30, 35};
inline constexpr double kEngineSpeedValues[7] = {0, 500, 1000, 1500, 2000, 2500, 3000};

// Every round dial turns its needles about this pixel.
inline constexpr int kDialPivot = 151;
