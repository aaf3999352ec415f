// The plain types in which a gauge's layout is written down once: bitmap
// ids, element positions, calibration points, label and click boxes. A
// gauge builds its records from them and the artwork generator draws from
// the same values, so the two cannot drift apart. Nothing here depends on
// the 32-bit records: the native artwork build includes it too.
#pragma once

#include <cstdint>

namespace layout {

struct Point {
    std::int32_t x;
    std::int32_t y;
};

// A box of gauge (or bitmap) pixels: top-left corner and size.
struct Box {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

struct Size {
    std::int32_t width;
    std::int32_t height;
};

// A bitmap resource: its id in the module's resources and the size the
// records and the artwork rely on.
struct Bitmap {
    std::int32_t id;
    Size size;
};

// A needle's calibration point: where on the dial a value is shown.
struct CalibrationPoint {
    std::int32_t x;
    std::int32_t y;
    double value;
};

}  // namespace layout
