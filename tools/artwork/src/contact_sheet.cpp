/*
 * Decodes the generated bitmaps, groups them by folder and paints them, enlarged and labelled, on
 * one PNG. Layout is a separate pass before painting because the sheet's size must be known when
 * its surface is created. That pass fills blocks in the order of groups, and painting pairs the
 * two by index.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>

#include "dib.h"
#include "fonts.h"
#include "paint.h"

namespace {

constexpr int gap = 14, title_height = 22, caption_height = 16, sheet_width = 1300;
constexpr Rgb panel{74, 82, 76};

struct Entry {
    std::string name;
    IndexedImage image;
};

// The caller owns the returned surface and must destroy it.
cairo_surface_t* to_surface(const IndexedImage& image, int scale)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width * scale, image.height * scale);
    // Cairo needs a flush before its pixels are touched directly and a mark_dirty afterwards.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height * scale; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < image.width * scale; ++x) {
            // Integer division repeats each source pixel: at scale 3, columns 0 to 2 all read
            // pixel 0, so edges stay hard.
            const Rgb c = image.at(x / scale, y / scale);
            row[x] = c == pure_black ? 0u : 0xff000000u | c.r << 16 | c.g << 8 | c.b;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

bool write_contact_sheet(const std::vector<GeneratedFile>& files, const std::string& png_path, int scale,
                         const std::string& only_folder, std::string* why)
{
    std::vector<std::pair<std::string, std::vector<Entry>>> groups;
    for (const GeneratedFile& f : files) {
        const auto slash = f.path.find('/');
        const std::string folder = f.path.substr(0, slash), name = f.path.substr(slash + 1);
        if (!only_folder.empty() && folder != only_folder) continue;
        auto image = decode_dib(f.bytes);
        if (!image) continue;  // the sounds
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == folder; });
        // A group is made only when it has an image to hold, so none is empty and groups keep the
        // order of their first file.
        if (group == groups.end()) group = groups.insert(groups.end(), {folder, {}});
        group->second.push_back({name.substr(0, name.find('.')), std::move(*image)});
    }

    struct Placed {
        int x, y, w, h;
    };
    std::vector<Placed> blocks;
    int x = gap, y = gap, row_height = 0, width = 0;
    for (const auto& [folder, entries] : groups) {
        int w = 0, h = 0;
        for (const Entry& e : entries) w += e.image.width * scale + gap, h = std::max(h, e.image.height * scale);
        // Drops the gap after the last image. The minimum width leaves room for the title over
        // small pictures.
        w = std::max(w - gap, 150);
        h += title_height + caption_height;
        // The first block of a row is placed even if it is too wide, so no empty row appears. With
        // blocks 600 wide, x runs 14, 642, 1270, and the third wraps because 1270 + 600 exceeds
        // 1300.
        if (x > gap && x + w > sheet_width) x = gap, y += row_height + gap, row_height = 0;
        blocks.push_back({x, y, w, h});
        x += w + 2 * gap;
        row_height = std::max(row_height, h);
        width = std::max(width, x);
    }
    // With no groups this is 28, and the width is raised to 1 below, so a blank sheet is still
    // written.
    const int height = y + row_height + gap;

    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), height);
    cairo_t* cr = cairo_create(sheet);
    set_colour(cr, Rgb{40, 44, 42});
    cairo_paint(cr);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const Placed& b = blocks[g];
        cairo_rectangle(cr, b.x - 6, b.y - 4, b.w + 12, b.h + 8);
        set_colour(cr, panel);
        cairo_fill(cr);
        select_font(cr, Typeface::sans_bold, 14, Hinting::crisp);
        set_colour(cr, white);
        cairo_move_to(cr, b.x, b.y + 14);
        cairo_show_text(cr, groups[g].first.c_str());
        int ix = b.x;
        for (const Entry& e : groups[g].second) {
            cairo_surface_t* picture = to_surface(e.image, scale);
            cairo_set_source_surface(cr, picture, ix, b.y + title_height);
            cairo_paint(cr);
            // The context keeps its own reference to the source, so this gives up only the one
            // held here.
            cairo_surface_destroy(picture);
            select_font(cr, Typeface::sans, 11, Hinting::crisp);
            set_colour(cr, Rgb{230, 230, 230});
            // Captions hang from the block's bottom edge, so they line up under images of
            // different heights.
            cairo_move_to(cr, ix, b.y + b.h - 3);
            cairo_show_text(cr, e.name.c_str());
            ix += e.image.width * scale + gap;
        }
    }
    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(sheet, png_path.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        if (why) *why = cairo_status_to_string(status);
        return false;
    }
    return true;
}
