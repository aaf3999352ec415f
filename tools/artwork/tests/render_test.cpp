/*
 * Runs small drawings through the renderer and checks the rule that pure black appears outside the
 * artwork and nowhere within it. Some drawings break the rule or have the wrong size and must be
 * refused with a clear message. Others are valid but awkward, with soft edges, very dark shading
 * or too many colours, and must come out with the right pixels. The last test counts the pixels of
 * the corner mask directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

#include "outside_mask.h"
#include "paint.h"
#include "render.h"

namespace {

// A 20 x 20 disc of radius 9 on black: the smallest picture with an
// antialiased outline against the outside.
Drawing disc(Rgb colour, double painted_radius = 9 + 1)
{
    // By default the paint reaches one pixel beyond the mask's radius, so that its soft edge does
    // not leave artwork unpainted. A smaller radius leaves a gap on purpose. The captures are
    // copies, because the painting happens after this function returns.
    return {20,
            20,
            [=](cairo_t* cr) {
                fill_disc(cr, {10, 10}, painted_radius, colour);
            },
            outside_circle(10, 10, 9),
            {}};
}

bool mentions(const std::vector<std::string>& problems, const std::string& text)
{
    return std::any_of(
        problems.begin(), problems.end(), [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

TEST(Render, BlackFillsExactlyTheOutsideWithNoDarkFringe)
{
    const RenderOutcome r = render_drawing(disc(Rgb{230, 230, 230}), 20, 20);
    ASSERT_TRUE(r.image) << (r.problems.empty() ? "" : r.problems.front());
    const OutsideMask outside = outside_circle(10, 10, 9);
    EXPECT_TRUE(check_black_only_outside(*r.image, outside).empty());
    // Edge pixels keep the full colour instead of fading towards black.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (!outside(x, y)) EXPECT_EQ(r.image->at(x, y), (Rgb{230, 230, 230})) << x << "," << y;
}

TEST(Render, RefusesPureBlackPaintedInsideTheArtwork)
{
    Drawing wrong = disc(Rgb{200, 200, 200});
    wrong.paint = [](cairo_t* cr) {
        fill_disc(cr, {10, 10}, 10, Rgb{200, 200, 200});
        // The square lies on whole pixels, so antialiasing does not blur it: exactly 4 x 4 = 16
        // black pixels, the first at its top left corner.
        cairo_rectangle(cr, 8, 8, 4, 4);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    };
    const RenderOutcome r = render_drawing(wrong, 20, 20);
    EXPECT_FALSE(r.image);
    EXPECT_TRUE(mentions(r.problems, "pure black painted inside the artwork at 16 pixel(s), first at (8, 8)"));
}

TEST(Render, RefusesArtworkLeftUnpainted)
{
    // Painted smaller than its outline: a ring of the artwork stays empty.
    const RenderOutcome r = render_drawing(disc(Rgb{200, 200, 200}, 6), 20, 20);
    EXPECT_FALSE(r.image);
    EXPECT_TRUE(mentions(r.problems, "nothing painted inside the artwork"));
}

TEST(Render, RefusesACanvasOfTheWrongSize)
{
    // Only the height differs, so both dimensions have to be compared.
    const RenderOutcome r = render_drawing(disc(Rgb{200, 200, 200}), 20, 21);
    EXPECT_FALSE(r.image);
    EXPECT_TRUE(mentions(r.problems, "canvas is 20 x 20 but the bitmap must be 20 x 21"));
}

TEST(Render, DarkShadingIsLiftedAboveBlackNotMadeTransparent)
{
    const RenderOutcome r = render_drawing(disc(Rgb{3, 2, 4}), 20, 20);
    ASSERT_TRUE(r.image);
    // The largest channel, 4, is below the floor of 8, so the pixel becomes the floor colour
    // itself.
    EXPECT_EQ(r.image->at(10, 10), near_black_floor);
    EXPECT_EQ(r.image->at(0, 0), pure_black);
}

TEST(Render, FixedColoursComeOutExactAmongManyShades)
{
    // A rainbow of far more than 256 colours with two fixed-colour patches.
    const Rgb face{16, 16, 24}, green{0, 131, 65};
    Drawing d{64,
              64,
              [=](cairo_t* cr) {
                  for (int y = 0; y < 64; ++y)
                      for (int x = 0; x < 64; ++x) {
                          cairo_rectangle(cr, x, y, 1, 1);
                          // Red follows x and green follows y, so the 4096 pixels all differ. The
                          // darkest, (3, 3, 5) at the top left, falls below the floor and is
                          // lifted. Blue passes 255 only in the far corner, where cairo clamps it.
                          cairo_set_source_rgb(cr, (x * 4 + 3) / 255.0, (y * 4 + 3) / 255.0, ((x + y) * 2 + 5) / 255.0);
                          cairo_fill(cr);
                      }
                  // The patches are painted last, over the rainbow, and the pixels tested below
                  // lie well inside them.
                  cairo_rectangle(cr, 4, 4, 8, 8);
                  set_colour(cr, face);
                  cairo_fill(cr);
                  cairo_rectangle(cr, 40, 40, 8, 8);
                  set_colour(cr, green);
                  cairo_fill(cr);
              },
              [](int, int) { return false; },
              {face, green}};
    // The mask calls nothing outside, so a single shade reduced to black would fail the final
    // check.
    const RenderOutcome r = render_drawing(d, 64, 64);
    ASSERT_TRUE(r.image);
    EXPECT_EQ(r.image->at(7, 7), face);
    EXPECT_EQ(r.image->at(44, 44), green);
    // No pixel became black, although the darkest shades lie close to it.
    EXPECT_TRUE(check_black_only_outside(*r.image, d.outside).empty());
}

TEST(OutsideMask, CornerNotchesTakeThreeOrSixPixels)
{
    struct Case {
        int notch, pixels_per_corner;
    };
    for (const Case c : {Case{2, 3}, Case{3, 6}}) {
        const OutsideMask m = outside_corner_notches(28, 49, c.notch);
        int outside = 0;
        // The scan is 56 wide, two cells of 28, to show that the mask repeats sideways. With notch
        // 2 that makes 2 cells x 4 corners x 3 pixels = 24.
        for (int y = 0; y < 49; ++y)
            for (int x = 0; x < 56; ++x) outside += m(x, y);
        EXPECT_EQ(outside, 2 * 4 * c.pixels_per_corner) << "notch " << c.notch;
        // The last pixel of the first cell and the first of the second are both notched, while the
        // middle of the top edge is not.
        EXPECT_TRUE(m(27, 48));
        EXPECT_TRUE(m(28, 0));
        EXPECT_FALSE(m(14, 0));
    }
}

}  // namespace
