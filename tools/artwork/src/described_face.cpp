/*
 * Turns a short text description of a gauge face into bitmaps, a click sound, a C++ header and a
 * resource script. read_face_description parses the text and collects problems, and
 * generate_described_face builds the files from the result without checking it again, so the
 * problems must be looked at in between. face_calibration links the parts: the painted marks and
 * the table in the header both come from it, so a needle driven by the header meets the marks. The
 * bitmap constants are shared in the same way by the drawings, the header and the resource script.
 */
#include "described_face.h"

#include <cmath>
#include <numbers>
#include <sstream>

#include "art/dial_parts.h"
#include "art/gauges.h"
#include "boosttach/layout.h"
#include "catalog.h"
#include "click_sound.h"
#include "fonts.h"
#include "outside_mask.h"
#include "paint.h"

namespace {

// The face is the round dials' 302 x 302 body, with the round dials' needle.
constexpr layout::Bitmap face_bitmap = {1, boosttach::face.size};
// The ids become file names, header constants and resource numbers, so they must stay distinct.
constexpr layout::Bitmap needle_bitmap = {2, boosttach::needle.size};
constexpr layout::Bitmap lamp_off_bitmap = {3, {24, 24}};
// An icon's pictures stand three ids apart, as the host loads them.
constexpr layout::Bitmap lamp_on_bitmap = {6, {24, 24}};
constexpr layout::Point face_centre = boosttach::face_centre;
constexpr double face_radius = 127;
// Radii in pixels from the centre. Short and long marks start together here and differ in where
// they end.
constexpr double mark_inner = 100;
constexpr double short_outer = 108;
constexpr double long_outer = 112;  // where the numbered marks end: the calibration points
// Degrees clockwise from straight up, so the scale runs from -135 to +135 and its middle value
// points up.
constexpr double sweep_start = -135, sweep = 270;
const ClickRecipe click_recipe = {9600, 0.09, 0x4b4c03, "1999-03-18"};

// Leaves colour untouched and returns false for a name it does not know.
bool colour_named(const std::string& name, Rgb& colour)
{
    if (name == "green")
        colour = gauge_green;
    else if (name == "yellow")
        colour = gauge_yellow;
    else if (name == "red")
        colour = gauge_red;
    else if (name == "white")
        colour = white;
    else
        return false;
    return true;
}

// The steps of the scale from its start, the end included.
int steps_of(const FaceDescription& face, double step) { return int(std::lround((face.high - face.low) / step)); }

// The tolerance forgives binary rounding: 0.3 / 0.1 comes out just under 3 and still counts as 3
// steps, while 150 / 40 = 3.75 is refused. A zero or negative step fails the first test, whatever
// the division gave. The upper limit bounds the loops that draw marks and fill the table.
bool whole_steps(const FaceDescription& face, double step)
{
    const double steps = (face.high - face.low) / step;
    return step > 0 && std::fabs(steps - std::round(steps)) < 1e-9 && steps >= 1 && steps <= 200;
}

void check_scale(const FaceDescription& face, const std::string& file_name, std::vector<std::string>& problems)
{
    const std::string where = file_name + ": ";
    // Written as a negation so that a NaN is refused too. The later checks mean nothing without a
    // rising range, hence the early return.
    if (!(face.high > face.low)) {
        problems.push_back(where + "range: the end must be above the start");
        return;
    }
    // From here on the checks are independent, so one pass can report several problems.
    if (!whole_steps(face, face.number_step))
        problems.push_back(where + "numbers: the range must be a whole number of steps (1 to 200)");
    if (!whole_steps(face, face.mark_step))
        problems.push_back(where + "marks: the range must be a whole number of steps (1 to 200)");
    for (const FaceBand& band : face.bands)
        if (band.from < face.low || band.to > face.high || !(band.to > band.from))
            problems.push_back(where + "band: must lie inside the range, its end above its start");
    if (face.has_red_line && (face.red_line < face.low || face.red_line > face.high))
        problems.push_back(where + "red_line: must lie inside the range");
}

// For a range of 0 to 150, the value 30 gives -135 + 270 * 30 / 150 = -81. The range must not be
// empty, which check_scale ensures.
double angle_of(const FaceDescription& face, double value)
{
    return sweep_start + sweep * (value - face.low) / (face.high - face.low);
}

void paint_face(cairo_t* cr, const FaceDescription& face)
{
    // What is painted later covers what came before: body, bands, short marks, numbered marks,
    // then the red line and the label.
    paint_dial_body(cr, face_radius, 0x5151);
    const std::vector<layout::CalibrationPoint> table = face_calibration(face);
    // Angles are read back from the rounded pixel table instead of from angle_of, so marks sit
    // where a needle interpolating that table will point.
    const DialScale s(face_centre, table);
    for (const FaceBand& band : face.bands)
        scale_band(
            cr,
            s,
            band.from,
            band.to,
            [](double) { return mark_inner - 4; },
            [](double) { return mark_inner + 4; },
            band.colour);
    // Multiplying by i avoids the drift of repeated addition, and <= includes the mark at the end
    // of the range. Short marks are also drawn where numbered ones follow, whose longer, wider
    // strokes cover them.
    for (int i = 0; i <= steps_of(face, face.mark_step); ++i)
        radial_mark(cr, s, s.angle_at(face.low + i * face.mark_step), mark_inner, short_outer, 2.4, white);
    for (const layout::CalibrationPoint& point : table) {
        const double angle = s.angle_at(point.value);
        // One pixel past the table point, so the point's pixel is fully white.
        radial_mark(cr, s, angle, mark_inner, s.radius_at(point.value) + 1.0, 3.4, white);
        std::ostringstream number;
        // Default formatting keeps six significant digits and drops trailing zeros, so 30 reads
        // "30" and 0.5 reads "0.5".
        number << point.value;
        text_centred(cr, Typeface::condensed_bold, 20, number.str(), s.at(angle, 82), white);
    }
    if (face.has_red_line)
        radial_mark(cr, s, s.angle_at(face.red_line), mark_inner - 5, long_outer + 2, 3.2, gauge_red);
    text_centred(cr, Typeface::sans_bold, 15, face.label, {s.centre().x, s.centre().y - 48}, white);
}

Drawing face_drawing(const FaceDescription& face)
{
    std::vector<Rgb> fixed = {dial_face, white, gauge_red};
    for (const FaceBand& band : face.bands) fixed.push_back(band.colour);
    // The painter holds its own copy of the face because it runs after this function has returned.
    return {face_bitmap.size.width,
            face_bitmap.size.height,
            [face](cairo_t* cr) { paint_face(cr, face); },
            dial_outside(),
            fixed};
}

Drawing lamp_drawing(Rgb lens)
{
    // The middle of the 24 x 24 picture. The centre and both radii are written out here, so a new
    // lamp size needs them changed as well. The lens of radius 9 leaves a rim 3 pixels wide.
    const Point centre{12, 12};
    return {lamp_off_bitmap.size.width,
            lamp_off_bitmap.size.height,
            [=](cairo_t* cr) {
                fill_disc_bleeding(cr, centre, 12, Rgb{52, 52, 58});
                paint_hub(cr, centre, 9, lens);
            },
            outside_circle(centre.x, centre.y, 12),
            {}};
}

// Gives one line of C++, such as "inline constexpr layout::Bitmap lamp_on = {6, {24, 24}};" with a
// newline at its end.
std::string bitmap_line(const char* name, const layout::Bitmap& bitmap)
{
    std::ostringstream line;
    line << "inline constexpr layout::Bitmap " << name << " = {" << bitmap.id << ", {" << bitmap.size.width << ", "
         << bitmap.size.height << "}};\n";
    return line.str();
}

std::string point_line(const char* name, layout::Point point)
{
    std::ostringstream line;
    line << "inline constexpr layout::Point " << name << " = {" << point.x << ", " << point.y << "};\n";
    return line.str();
}

std::string header_text(const FaceDescription& face)
{
    std::ostringstream h;
    // Seventeen significant digits bring a double back exactly when the header is compiled. 0.1 is
    // written as 0.10000000000000001, while 30 stays 30.
    h.precision(17);
    const std::vector<layout::CalibrationPoint> table = face_calibration(face);
    h << "// Made by the artwork generator from the face's description; edit that\n"
         "// and rebuild, not this file.\n"
         "#pragma once\n\n#include <array>\n\n#include \"layout_types.h\"\n\nnamespace face {\n\n"
      << bitmap_line("dial", face_bitmap) << bitmap_line("needle", needle_bitmap)
      << bitmap_line("lamp_off", lamp_off_bitmap) << bitmap_line("lamp_on", lamp_on_bitmap) << "\n"
      << "// The dial's centre, the needle's pivot in its bitmap and a point on its\n// axis towards the tip.\n"
      << point_line("centre", face_centre) << point_line("needle_pivot", boosttach::needle_pivot)
      << point_line("needle_tip", boosttach::needle_reference) << "\n"
      << "// The scale's start and end.\ninline constexpr double low = " << face.low
      << ";\ninline constexpr double high = " << face.high << ";\n\n"
      << "// Where each numbered mark ends, clockwise from the lower left.\n"
      << "inline constexpr std::array<layout::CalibrationPoint, " << table.size() << "> calibration = {{\n";
    // The order x, y, value follows the members of CalibrationPoint, which the generated braces
    // fill by position.
    for (const layout::CalibrationPoint& p : table) h << "    {" << p.x << ", " << p.y << ", " << p.value << "},\n";
    h << "}};\n\n}  // namespace face\n";
    return h.str();
}

std::string resource_text()
{
    std::ostringstream rc;
    rc << "// Made by the artwork generator with the face; found beside it.\n"
          "// US English, as a click's resource is looked up.\nLANGUAGE 9, 1\n";
    // Names come from bitmap_file_name so that the script and the bitmap files agree.
    for (const layout::Bitmap* bitmap : {&face_bitmap, &needle_bitmap, &lamp_off_bitmap, &lamp_on_bitmap})
        rc << bitmap->id << " BITMAP \"" << bitmap_file_name(bitmap->id) << "\"\n";
    // The file name must match the one given to generate in generate_described_face.
    rc << "KLICK1 WAV \"KLICK1.wav\"\n";
    return rc.str();
}

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// Problems are appended and reading goes on, so one run reports as many as it can. A face is
// returned in either case and is usable only if nothing was added to problems.
FaceDescription read_face_description(const std::string& text, const std::string& file_name,
                                      std::vector<std::string>& problems)
{
    FaceDescription face;
    bool has_range = false, has_marks = false, has_numbers = false;
    std::istringstream lines(text);
    std::string line;
    // The count goes up for blank and comment lines too, so reported numbers match the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find gives npos and the whole line is kept. The cut comes before parsing,
        // so a label cannot contain '#'.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key)) continue;
        const std::string where = file_name + ":" + std::to_string(number) + ": ";
        bool read = true;
        if (key == "label") {
            // The label is the rest of the line, inner spaces included. Trimming its end removes
            // the blanks before a comment and the carriage return of a Windows line ending.
            std::getline(words >> std::ws, face.label);
            while (!face.label.empty() && std::isspace(static_cast<unsigned char>(face.label.back())))
                face.label.pop_back();
        } else if (key == "range") {
            read = bool(words >> face.low >> face.high);
            // A repeated setting replaces the earlier one, so a second range that cannot be read
            // also clears this flag. Bands are the exception and add up.
            has_range = read;
        } else if (key == "marks") {
            read = bool(words >> face.mark_step);
            has_marks = read;
        } else if (key == "numbers") {
            read = bool(words >> face.number_step);
            has_numbers = read;
        } else if (key == "band") {
            FaceBand band;
            std::string colour;
            read = bool(words >> band.from >> band.to >> colour);
            if (read && !colour_named(colour, band.colour)) {
                problems.push_back(where + "band: no colour '" + colour + "' (green, yellow, red or white)");
                // Skips the check at the end of the loop, so the line is reported once.
                continue;
            }
            face.bands.push_back(band);
        } else if (key == "red_line") {
            read = bool(words >> face.red_line);
            face.has_red_line = read;
        } else {
            problems.push_back(where + "no setting '" + key + "'");
            continue;
        }
        std::string more;
        // Leftover words are an error, as in "marks 10 20". A label has already taken the whole
        // line, so it is exempt.
        if (!read || (key != "label" && words >> more)) problems.push_back(where + key + ": cannot read the line");
    }
    if (!has_range) problems.push_back(file_name + ": no range");
    if (!has_marks) problems.push_back(file_name + ": no marks");
    if (!has_numbers) problems.push_back(file_name + ": no numbers");
    // A missing setting would still be zero here and bring follow-on complaints about a value
    // nobody wrote.
    if (has_range && has_marks && has_numbers) check_scale(face, file_name, problems);
    return face;
}

// Expects a face that passed check_scale. A range of 0 to 150 with numbers every 30 gives six
// points. The first, at -135 degrees, lies about 79 pixels left of and 79 below the centre, since
// 112 * sin 45 is 79.2.
std::vector<layout::CalibrationPoint> face_calibration(const FaceDescription& face)
{
    std::vector<layout::CalibrationPoint> table;
    for (int i = 0; i <= steps_of(face, face.number_step); ++i) {
        const double value = face.low + i * face.number_step;
        const double radians = angle_of(face, value) * std::numbers::pi / 180.0;
        table.push_back({int(std::lround(face_centre.x + long_outer * std::sin(radians))),
                         int(std::lround(face_centre.y - long_outer * std::cos(radians))),
                         value});
    }
    return table;
}

Generation generate_described_face(const FaceDescription& face)
{
    // The folder "." puts the files at the top of the output, beside the two text files added
    // below.
    const auto resource = [](const layout::Bitmap& bitmap, std::function<Drawing()> drawing) {
        return BitmapResource{{"."}, bitmap.id, bitmap.size.width, bitmap.size.height, std::move(drawing)};
    };
    Generation g = generate(
        {
            resource(face_bitmap, [face] { return face_drawing(face); }),
            resource(needle_bitmap, round_dial_needle),
            resource(lamp_off_bitmap,
                     [] {
                         // The unlit and lit lamps differ only in this lens colour.
                         return lamp_drawing(Rgb{60, 44, 20});
                     }),
            resource(lamp_on_bitmap,
                     [] {
                         return lamp_drawing(Rgb{250, 176, 40});
                     }),
        },
        {{{"."}, "KLICK1.wav", click_recipe}});
    // The text files are not drawings or sounds, so they join the list after generate has made the
    // rest.
    g.files.push_back({"./face.h", bytes_of(header_text(face))});
    g.files.push_back({"./face.rc", bytes_of(resource_text())});
    return g;
}
