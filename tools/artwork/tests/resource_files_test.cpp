/*
 * Decodes the bitmaps committed under the resources folder and compares them with expected sizes,
 * shapes, colours and single pixels. The expected numbers come from the per-gauge records in the
 * expected namespace, from the catalogue's drawings, or are written out in the tests. Most tests
 * walk a table of cases, load each picture through committed_bitmap and put the path in the
 * failure message, so one bad picture does not hide the others. Pure black marks the area outside
 * the artwork, which is why many checks turn on whether a pixel is exactly that colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "boosttach_expected.h"
#include "burndial_expected.h"
#include "catalog.h"
#include "deiceswitches_expected.h"
#include "enginereadout_expected.h"
#include "leverbank_expected.h"
#include "lubedual_expected.h"
#include "render.h"
#include "test_support.h"

namespace {

namespace deice = expected::deiceswitches;
namespace readout = expected::enginereadout;

// A committed bitmap's path: its module's folder and its id.
std::string path_of(const std::string& folder, const layout::Bitmap& bitmap)
{
    // The result is relative to the committed resources folder: folder "LubeDual1" with id 102
    // gives "LubeDual1/102.bmp", the same form as the paths written out in the tests below.
    return folder + "/" + std::to_string(bitmap.id) + ".bmp";
}

// One file to look for, with its size in pixels; the path is relative to the committed resources
// folder.
struct Expected {
    std::string path;
    int width, height;
};

void add(std::vector<Expected>& bitmaps, const std::string& folder, const layout::Bitmap& bitmap)
{
    bitmaps.push_back({path_of(folder, bitmap), bitmap.size.width, bitmap.size.height});
}

// Every bitmap the gauges embed, with the size their records rely on.
std::vector<Expected> expected_bitmaps()
{
    // A picture that several modules embed is listed once per module, because each module has its
    // own copy on disk and each copy has to be checked.
    std::vector<Expected> bitmaps;
    for (const auto& engine : expected::lubedual::engines)
        for (const layout::Bitmap& bitmap :
             {expected::lubedual::needle, expected::lubedual::dial, expected::lubedual::hub_disc})
            add(bitmaps, engine.module, bitmap);
    add(bitmaps, expected::burndial::module, expected::burndial::needle);
    add(bitmaps, expected::burndial::module, expected::burndial::face);
    for (const auto* dial : {&expected::boosttach::boost_dial, &expected::boosttach::tach_dial})
        for (const layout::Bitmap& bitmap :
             {expected::boosttach::face, expected::boosttach::needle, expected::boosttach::centre_cap})
            add(bitmaps, dial->module, bitmap);
    // The lever records hold plain numbers rather than a layout::Bitmap, so the braces build one
    // here from an id and a size.
    add(bitmaps,
        "LeverBank",
        {expected::leverbank::background_bitmap,
         {expected::leverbank::gauge_width, expected::leverbank::gauge_height}});
    for (const auto& lever : expected::leverbank::levers)
        add(bitmaps, "LeverBank", {lever.knob_bitmap, {lever.knob_width, lever.knob_height}});
    add(bitmaps, readout::module, readout::face);
    for (const layout::Bitmap& knob : readout::knob_images) add(bitmaps, readout::module, knob);
    add(bitmaps, deice::module, deice::strip_off);
    // The unlit switches share the single strip picture added above, while each lit switch has a
    // picture of its own.
    for (const deice::Switch& s : deice::all_switches) add(bitmaps, deice::module, s.on);
    return bitmaps;
}

int count_black(const IndexedImage& image)
{
    // The comparison yields 0 or 1, so adding it counts the matches. Only exact pure black counts;
    // near-black such as 8, 8, 8 does not.
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) n += image.at(x, y) == pure_black;
    return n;
}

TEST(ResourceFiles, EveryBitmapIsAn8BitBottomUpDibOfItsSize)
{
    for (const Expected& e : expected_bitmaps()) {
        const IndexedImage image = committed_bitmap(e.path);  // decoding checks the header fields
        EXPECT_EQ(image.width, e.width) << e.path;
        EXPECT_EQ(image.height, e.height) << e.path;
    }
}

TEST(ResourceFiles, PureBlackExactlyOutsideTheArtwork)
{
    for (const BitmapResource& b : bitmap_catalog())
        for (const std::string& folder : b.folders) {
            const std::string path = folder + "/" + bitmap_file_name(b.id);
            // The drawing supplies the outside area, so the committed pixels are held against the
            // artwork's own shape rather than numbers repeated here. An empty list means the
            // picture passes.
            const std::vector<std::string> problems =
                check_black_only_outside(committed_bitmap(path), b.drawing().outside);
            // The streamed message is evaluated only when the expectation fails, which means the
            // list has an entry, so front() is never called on an empty one.
            EXPECT_TRUE(problems.empty()) << path << ": " << problems.front();
        }
}

TEST(ResourceFiles, BlackOnlyInTheCornerNotchesOfPanelsAndSwitches)
{
    struct Case {
        std::string path;
        int black_pixels;
    };
    // The counts are corners times pixels per corner: 4 * 6 = 24 for the panel, 4 * 3 = 12 for a
    // lit switch, and 5 * 4 * 3 = 60 for the strip, five times a single switch.
    const Case cases[] = {
        {path_of(readout::module, readout::face), 4 * 6},
        {path_of(deice::module, deice::strip_off), 5 * 4 * 3},
        {path_of(deice::module, deice::srf.on), 4 * 3},
        {path_of(deice::module, deice::pitot_heat.on), 4 * 3},
    };
    for (const Case& c : cases) {
        const IndexedImage image = committed_bitmap(c.path);
        EXPECT_EQ(count_black(image), c.black_pixels) << c.path;
        // The total alone would also accept black pixels in the wrong place, so two opposite
        // corners are pinned as well.
        EXPECT_EQ(image.at(0, 0), pure_black) << c.path;
        EXPECT_EQ(image.at(image.width - 1, image.height - 1), pure_black) << c.path;
    }
}

TEST(ResourceFiles, RoundPicturesAreBlackOnlyRoundTheirDisc)
{
    struct Case {
        std::string path;
        double cx, cy, radius;
    };
    // Centres are in pixel-edge coordinates, where pixel x covers x to x + 1. A disc 302 pixels
    // across has its centre on the edge at 151, while one 71 across has it at 35.5, the middle of
    // pixel 35.
    const Case cases[] = {
        {"LubeDual1/102.bmp", 151, 151, 151},
        {"BoostDial/4096.bmp", 151, 151, 151},
        {"TachDial/4096.bmp", 151, 151, 151},
        {"LubeDual1/103.bmp", 35.5, 35.5, 35.5},
        {"BoostDial/12288.bmp", 35.5, 35.5, 35.5},
        {path_of(readout::module, readout::knob_images[2]), 14.5, 14.5, 14.5},
    };
    for (const Case& c : cases) {
        const IndexedImage image = committed_bitmap(c.path);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Adding 0.5 measures from the pixel's middle. With centre and radius 151, pixel
                // (0, 151) is about 150.5 away and must not be black, while pixel (0, 0) is about
                // 212.8 away and must be. Pixels within 0.01 of the rim are left unchecked, so
                // rounding cannot decide the result.
                const double d = std::hypot(x + 0.5 - c.cx, y + 0.5 - c.cy);
                if (d > c.radius + 0.01) EXPECT_EQ(image.at(x, y), pure_black) << c.path << " " << x << "," << y;
                if (d < c.radius - 0.01) EXPECT_NE(image.at(x, y), pure_black) << c.path << " " << x << "," << y;
            }
    }
}

TEST(ResourceFiles, IdenticalImagesAreIdenticalFiles)
{
    const char* same[][2] = {{"LubeDual1/101.bmp", "LubeDual2/101.bmp"},
                             {"LubeDual1/102.bmp", "LubeDual2/102.bmp"},
                             {"LubeDual1/103.bmp", "LubeDual2/103.bmp"},
                             {"BoostDial/8192.bmp", "TachDial/8192.bmp"},
                             {"BoostDial/12288.bmp", "TachDial/12288.bmp"}};
    for (const auto& pair : same)
        EXPECT_EQ(read_file_bytes(committed_resources() / pair[0]), read_file_bytes(committed_resources() / pair[1]))
            << pair[0];
    // The two faces share an id but must differ, unlike the needle and cap compared above.
    EXPECT_NE(read_file_bytes(committed_resources() / "BoostDial/4096.bmp"),
              read_file_bytes(committed_resources() / "TachDial/4096.bmp"));
}

TEST(ResourceFiles, NeedlesPointAlongXWithTheirTipOnRows23And24)
{
    struct Case {
        const char* path;
        int pointer_from;     // first column of the pointer, 14 rows tall (17 to 30)
        bool pivot_on_black;  // the pivot lies in the surround, or on a hub
        layout::Point pivot;
    };
    const Case cases[] = {
        {"LubeDual1/101.bmp", 66, true, expected::lubedual::needle_origin},
        {"BurnDial2/101.bmp", 66, true, expected::burndial::needle_origin},
        {"BoostDial/8192.bmp", 55, false, expected::boosttach::needle_origin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const IndexedImage n = committed_bitmap(c.path);
        // Compares two truth values, so it fails both when the pivot is black but should not be
        // and when it should be but is not.
        EXPECT_EQ(n.at(c.pivot.x, c.pivot.y) == pure_black, c.pivot_on_black);
        // At column 124 the tip is exactly two rows tall: 23 and 24 are white, with black directly
        // above and below.
        EXPECT_TRUE(is_mark_white(n.at(124, 23)));
        EXPECT_TRUE(is_mark_white(n.at(124, 24)));
        EXPECT_EQ(n.at(124, 22), pure_black);
        EXPECT_EQ(n.at(124, 25), pure_black);
        // Rows 17 to 30 are centred on the edge between rows 23 and 24, so the pointer's base is
        // symmetrical about the line through its tip.
        for (int y = 17; y <= 30; ++y) EXPECT_NE(n.at(c.pointer_from, y), pure_black) << "row " << y;
        EXPECT_EQ(n.at(c.pointer_from, 16), pure_black);
        EXPECT_EQ(n.at(c.pointer_from, 31), pure_black);
        // Starts two columns in because the pointer's first columns need not be white: on the fuel
        // flow needle, columns 66 and 67 are the darker base strip checked below.
        for (int x = c.pointer_from + 2; x <= 124; ++x) EXPECT_TRUE(is_mark_white(n.at(x, 23))) << "column " << x;
    }
    // The fuel flow needle's base strip and the needle hub of the round dials.
    const IndexedImage burn = committed_bitmap("BurnDial2/101.bmp");
    for (int x : {66, 67}) EXPECT_EQ(burn.at(x, 20), (Rgb{49, 49, 57}));
    EXPECT_EQ(burn.at(65, 24), pure_black);
    const IndexedImage round = committed_bitmap("BoostDial/8192.bmp");
    for (int x = 0; x <= 124; ++x) EXPECT_NE(round.at(x, 23), pure_black) << "hub to tip, column " << x;
    // Rows 0 and 46 of column 23 are both part of the hub, which therefore spans 47 rows, centred
    // on row 23.
    EXPECT_NE(round.at(23, 0), pure_black);
    EXPECT_NE(round.at(23, 46), pure_black);
}

TEST(ResourceFiles, NamedFixedColoursAreExact)
{
    struct Case {
        std::string path;
        int x, y;
        Rgb colour;
    };
    const Case cases[] = {
        {"LubeDual1/102.bmp", 151, 235, {16, 16, 24}},  // face below the hub
        {"BurnDial2/102.bmp", 151, 151, {57, 57, 65}},  // the centre disc under the pivot
        {"BurnDial2/102.bmp", 255, 160, {16, 16, 24}},
        {"BoostDial/4096.bmp", 151, 240, {16, 16, 24}},
        {path_of(readout::module, readout::face), 60, 50, {16, 16, 16}},
        {path_of(readout::module, readout::face), 200, 50, {16, 16, 16}},
        {"LeverBank/102.bmp", 19, 16, {8, 8, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(committed_bitmap(c.path).at(c.x, c.y), c.colour) << c.path;

    // The fuel flow band between the marks for 12 and 13 gph (about 108 degrees).
    const IndexedImage burn = committed_bitmap("BurnDial2/102.bmp");
    int green = 0;
    // Takes 20 samples along one ray, with the angle clockwise from straight up and y growing
    // downwards. At r = 100 the offsets are 95.1 and -30.9, truncated to 95 and -30, which gives
    // pixel (246, 181). Five exact matches are enough, so the band need not fill the whole range
    // of radii.
    for (int r = 100; r < 120; ++r) {
        const double a = 108 * std::numbers::pi / 180;
        green += burn.at(151 + static_cast<int>(r * std::sin(a)), 151 - static_cast<int>(r * std::cos(a))) ==
                 Rgb{0, 131, 65};
    }
    EXPECT_GE(green, 5);
}

TEST(ResourceFiles, LeverSlotsArePixelExact)
{
    const IndexedImage bg = committed_bitmap("LeverBank/101.bmp");
    // Left columns of the six slots, each four columns wide and in pairs ten columns apart.
    const int slots[] = {18, 28, 86, 96, 156, 166};
    int slot_pixels = 0;
    for (int left : slots) {
        for (int y = 9; y <= 67; ++y) {
            EXPECT_EQ(bg.at(left + 1, y), (Rgb{40, 40, 40})) << left << "," << y;
            EXPECT_EQ(bg.at(left + 2, y), (Rgb{32, 32, 32})) << left << "," << y;
            // The outer columns stop one row short at both ends, which leaves the slot's four
            // corner pixels black.
            const bool edge_row = y >= 10 && y <= 66;
            EXPECT_EQ(bg.at(left, y), edge_row ? (Rgb{8, 8, 8}) : pure_black) << left << "," << y;
            EXPECT_EQ(bg.at(left + 3, y), edge_row ? (Rgb{8, 8, 8}) : pure_black) << left << "," << y;
        }
        EXPECT_EQ(bg.at(left + 1, 8), pure_black);
        // Two inner columns of 59 rows and two outer ones of 57 make 118 + 114 = 232 pixels, so
        // 1392 for six slots.
        slot_pixels += 2 * 59 + 2 * 57;
    }
    EXPECT_EQ(190 * 68 - count_black(bg), slot_pixels);  // black everywhere else
}

TEST(ResourceFiles, SelectorKnobDotPointsAtItsLabel)
{
    struct Case {
        std::string path;
        double direction_deg;  // clockwise from straight up
    };
    const Case cases[] = {{path_of(readout::module, readout::knob_images[0]), 0},
                          {path_of(readout::module, readout::knob_images[1]), 45},
                          {path_of(readout::module, readout::knob_images[2]), 180},
                          {path_of(readout::module, readout::knob_images[3]), 225},
                          {path_of(readout::module, readout::knob_images[4]), 315}};
    for (const Case& c : cases) {
        const IndexedImage knob = committed_bitmap(c.path);
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < 29; ++y)
            for (int x = 0; x < 29; ++x)
                if (is_mark_white(knob.at(x, y))) sx += x + 0.5 - 14.5, sy += y + 0.5 - 14.5, ++n;
        // Stops the test if the dot is missing; this also keeps n from being zero in the division
        // below.
        ASSERT_GT(n, 4) << c.path;
        // Passing x first and negated y turns atan2 into an angle clockwise from straight up:
        // offsets (5, -5) give 45 degrees.
        const double angle = std::atan2(sx, -sy) * 180 / std::numbers::pi;
        // atan2 returns -180 to 180, so a dot at 225 degrees comes out as -135. The remainder of
        // -360 by 360 is 0, which makes the two directions equal.
        const double off = std::remainder(angle - c.direction_deg, 360.0);
        EXPECT_LT(std::abs(off), 15) << c.path << " points at " << angle;
        EXPECT_GT(std::hypot(sx / n, sy / n), 6) << c.path << ": the dot sits at the end of the slot";
    }
}

TEST(ResourceFiles, MonitorControlsStandInTheirBoxes)
{
    const IndexedImage face = committed_bitmap(path_of(readout::module, readout::face));
    // Both corners are included. The threshold of 140 is lower than the one in is_mark_white, so
    // greyer lettering counts too.
    auto light_pixels = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Rgb c = face.at(x, y);
                n += c.r >= 140 && c.g >= 140 && c.b >= 140;
            }
        return n;
    };
    // The text windows are plain near-black right up to their edges.
    struct Box {
        int x0, y0, x1, y1;
    };
    // Turns an origin and size into inclusive corners: x 10 with width 20 becomes columns 10 to
    // 29.
    auto corners = [](const layout::Box& b) { return Box{b.x, b.y, b.x + b.width - 1, b.y + b.height - 1}; };
    for (const Box w : {corners(readout::left_window), corners(readout::right_window)}) {
        for (int y = w.y0; y <= w.y1; ++y)
            for (int x = w.x0; x <= w.x1; ++x) ASSERT_EQ(face.at(x, y), (Rgb{16, 16, 16})) << x << "," << y;
        for (int y = w.y0; y <= w.y1; ++y) {
            // The columns just outside must differ from the window's colour, so a window drawn too
            // wide fails as well.
            EXPECT_NE(face.at(w.x0 - 1, y), (Rgb{16, 16, 16}));
            EXPECT_NE(face.at(w.x1 + 1, y), (Rgb{16, 16, 16}));
        }
    }
    // Labels, arrows and the SEL letters are light and inside their boxes.
    const Box marked[] = {corners(readout::page_labels[readout::inst]),
                          corners(readout::page_labels[readout::fuel]),
                          corners(readout::page_labels[readout::elec]),
                          corners(readout::page_labels[readout::temp]),
                          corners(readout::excd_label),
                          corners(readout::page_labels[readout::power]),
                          corners(readout::up_arrow),
                          corners(readout::down_arrow),
                          corners(readout::sel_letters[0]),
                          corners(readout::sel_letters[1]),
                          corners(readout::sel_letters[2])};
    for (const Box& b : marked) EXPECT_GE(light_pixels(b.x0, b.y0, b.x1, b.y1), 8) << b.x0 << "," << b.y0;
    // Nothing light just above and below the label rows between the knob labels.
    EXPECT_EQ(light_pixels(112, 24, 159, 26), 0);
    EXPECT_EQ(light_pixels(112, 70, 159, 72), 0);
}

}  // namespace
