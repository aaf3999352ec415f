/*
 * Turns a drawing callback into an 8-bit indexed picture in which pure black marks the outside of
 * the artwork. The drawing is painted on a cairo surface and read back as straight colours, then
 * each pixel is sorted by the outside mask. Unpainted or black artwork ends the work with a
 * message. Otherwise the colours are quantized, the indices are corrected so that black and mask
 * agree again, and the finished picture is checked once more before it is handed out.
 */
#include "render.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "quantize.h"
#include "str_cat.h"

namespace {

// Gathers one kind of bad pixel into a single message. Callers scan row by row, so the remembered
// position is the topmost bad pixel, and the leftmost in its row. Test count before calling
// describe: with nothing added it would name (0, 0).
struct PixelTally {
    int count = 0;
    int first_x = 0, first_y = 0;
    void add(int x, int y)
    {
        // The old count is compared, so only the first call stores a position.
        if (count++ == 0) first_x = x, first_y = y;
    }
    std::string describe(const char* what) const
    {
        return str_cat(what, " at ", count, " pixel(s), first at (", first_x, ", ", first_y, ")");
    }
};

// Alpha must not be zero, as it is the divisor. Adding alpha / 2 rounds to nearest: channel 64 at
// alpha 128 gives (16320 + 64) / 128 = 128. The cap keeps a channel larger than its alpha from
// wrapping round in the 8-bit cast.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha)
{
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

// Paints into a transparent ARGB32 canvas and returns straight (not
// premultiplied) colours, with alpha kept alongside to spot unpainted pixels.
struct Canvas {
    std::vector<Rgb> colour;
    std::vector<std::uint8_t> alpha;
};

Canvas paint_canvas(const Drawing& drawing)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, drawing.width, drawing.height), cairo_surface_destroy);
    {
        // The inner block destroys the context before the surface's pixels are read.
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
        drawing.paint(cr.get());
    }
    // cairo requires a flush before its pixel memory is read directly.
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());

    Canvas canvas;
    canvas.colour.resize(static_cast<std::size_t>(drawing.width) * drawing.height);
    canvas.alpha.resize(canvas.colour.size());
    for (int y = 0; y < drawing.height; ++y) {
        // Rows lie stride bytes apart, which may be more than width * 4. Each pixel is one native
        // 32-bit word with alpha on top, so the shifts below work in either byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < drawing.width; ++x) {
            const std::uint32_t argb = row[x];
            const std::uint32_t a = argb >> 24;
            const std::size_t i = static_cast<std::size_t>(y) * drawing.width + x;
            canvas.alpha[i] = static_cast<std::uint8_t>(a);
            if (a != 0)
                canvas.colour[i] = Rgb{unpremultiply((argb >> 16) & 0xff, a),
                                       unpremultiply((argb >> 8) & 0xff, a),
                                       unpremultiply(argb & 0xff, a)};
        }
    }
    return canvas;
}

// Compares squared RGB distances, which order the same as true distances. The lower index wins a
// tie, and -1 means that the palette has no colour but black.
int nearest_entry_other_than_black(const Quantized& q, Rgb c)
{
    int best = -1;
    long best_distance = std::numeric_limits<long>::max();
    for (int i = 0; i < q.colours; ++i) {
        if (q.palette[i] == pure_black) continue;
        const long dr = q.palette[i].r - c.r, dg = q.palette[i].g - c.g, db = q.palette[i].b - c.b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < best_distance) best_distance = d, best = i;
    }
    return best;
}

}  // namespace

RenderOutcome render_drawing(const Drawing& drawing, int required_width, int required_height)
{
    RenderOutcome outcome;
    if (drawing.width != required_width || drawing.height != required_height) {
        outcome.problems.push_back(str_cat("canvas is ",
                                           drawing.width,
                                           " x ",
                                           drawing.height,
                                           " but the bitmap must be ",
                                           required_width,
                                           " x ",
                                           required_height));
        return outcome;
    }

    Canvas canvas = paint_canvas(drawing);
    std::vector<bool> outside(canvas.colour.size());
    PixelTally unpainted, painted_black;
    for (int y = 0; y < drawing.height; ++y) {
        for (int x = 0; x < drawing.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * drawing.width + x;
            Rgb& c = canvas.colour[i];
            // The mask is asked first, so whatever was painted outside is overwritten and never
            // reported. Alpha comes before the black test so that an empty pixel counts as
            // unpainted, not as painted black.
            if (drawing.outside(x, y)) {
                outside[i] = true;
                c = pure_black;
            } else if (canvas.alpha[i] == 0) {
                unpainted.add(x, y);
            } else if (c == pure_black) {
                // The largest channel decides: (3, 2, 4) is lifted to (8, 8, 8), while (0, 0, 9)
                // stays as it is.
                painted_black.add(x, y);
            } else if (std::max({c.r, c.g, c.b}) < near_black_floor.r) {
                c = near_black_floor;
            }
        }
    }
    if (unpainted.count) outcome.problems.push_back(unpainted.describe("nothing painted inside the artwork"));
    if (painted_black.count)
        outcome.problems.push_back(painted_black.describe("pure black painted inside the artwork"));
    if (!outcome.problems.empty()) return outcome;

    std::vector<Rgb> fixed = drawing.fixed_colours;
    // Outside pixels were just set to pure black, so it has to survive the reduction exactly, like
    // the drawing's own fixed colours.
    fixed.insert(fixed.begin(), pure_black);
    std::string why;
    std::optional<Quantized> q = quantize(canvas.colour, drawing.width, drawing.height, fixed, &why);
    if (!q) {
        outcome.problems.push_back(why);
        return outcome;
    }

    // The search stops at the used entries, because the unused ones are black too and would match
    // by mistake.
    const auto black_entry = std::find(q->palette.begin(), q->palette.begin() + q->colours, pure_black);
    if (black_entry == q->palette.begin() + q->colours) {
        outcome.problems.push_back("colour reduction lost pure black");
        return outcome;
    }
    const auto black_index = static_cast<std::uint8_t>(black_entry - q->palette.begin());
    // Reduction may have merged dark artwork into the black entry. Such pixels move to the closest
    // other entry, measured from their colour before reduction, while outside pixels all take the
    // one black index.
    for (std::size_t i = 0; i < q->indices.size(); ++i) {
        if (outside[i]) {
            q->indices[i] = black_index;
        } else if (q->palette[q->indices[i]] == pure_black) {
            q->indices[i] = static_cast<std::uint8_t>(nearest_entry_other_than_black(*q, canvas.colour[i]));
        }
    }

    IndexedImage image{drawing.width, drawing.height, q->palette, std::move(q->indices)};
    // The image is set only when this check finds nothing, which keeps image and problems from
    // both being filled.
    outcome.problems = check_black_only_outside(image, drawing.outside);
    if (outcome.problems.empty()) outcome.image = std::move(image);
    return outcome;
}

// Compares palette colours, not indices, so a second black entry in the palette would be noticed
// as well.
std::vector<std::string> check_black_only_outside(const IndexedImage& image, const OutsideMask& outside)
{
    PixelTally black_inside, coloured_outside;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const bool is_black = image.at(x, y) == pure_black;
            if (outside(x, y) && !is_black) coloured_outside.add(x, y);
            if (!outside(x, y) && is_black) black_inside.add(x, y);
        }
    std::vector<std::string> problems;
    if (black_inside.count) problems.push_back(black_inside.describe("pure black inside the artwork"));
    if (coloured_outside.count) problems.push_back(coloured_outside.describe("colour outside the artwork"));
    return problems;
}
