/*
 * Tests the path from a short text description to a finished gauge face. Faulty descriptions must
 * give the right message, with a line number where a single line is to blame. A sound one must
 * give calibration points at even angles, and the generated bitmap and header must both agree with
 * those points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "described_face.h"
#include "dib.h"
#include "test_support.h"

namespace {

const std::string good =
    "label OIL C\nrange 0 150\nmarks 10\nnumbers 30  # every third mark\nband 60 120 green\n"
    "red_line 130\n";

// Drops the description itself, as these cases look only at the messages.
std::vector<std::string> problems_of(const std::string& text)
{
    std::vector<std::string> problems;
    read_face_description(text, "face.txt", problems);
    return problems;
}

TEST(DescribedFace, RefusesWhatItCannotDraw)
{
    struct Case {
        std::string text;
        std::string problem;
    };
    // Faults that concern the file as a whole, such as a missing range or 150 not being a multiple
    // of 40, carry no line number.
    const Case cases[] = {
        {"range 0 150\nmarks 10\n", "face.txt: no numbers"},
        {"marks 10\nnumbers 30\n", "face.txt: no range"},
        {"range 150 0\nmarks 10\nnumbers 30\n", "face.txt: range: the end must be above the start"},
        {"range 0 150\nmarks 10\nnumbers 40\n", "face.txt: numbers: the range must be a whole number of steps"},
        {"range 0 150\nmarks 0\nnumbers 30\n", "face.txt: marks: the range must be a whole number of steps"},
        {"range 0 150\nmarks 10\nnumbers 30\nband 100 200 red\n", "face.txt: band: must lie inside the range"},
        {"range 0 150\nmarks 10\nnumbers 30\nred_line 151\n", "face.txt: red_line: must lie inside the range"},
        {good + "band 0 10 purple\n", "face.txt:7: band: no colour 'purple'"},
        {good + "needle red\n", "face.txt:7: no setting 'needle'"},
        {"range 0 150 300\nmarks 10\nnumbers 30\n", "face.txt:1: range: cannot read the line"},
        {"range 0\nmarks 10\nnumbers 30\n", "face.txt:1: range: cannot read the line"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = problems_of(c.text);
        bool found = false;
        // Matches the start of any message, so further problems or added detail at the end do not
        // fail a case.
        for (const std::string& p : problems) found = found || p.starts_with(c.problem);
        EXPECT_TRUE(found) << c.text << "gave " << (problems.empty() ? "no problem" : problems.front());
    }
    // Shows that the cases built on this text fail because of their added line alone.
    EXPECT_TRUE(problems_of(good).empty());
}

TEST(DescribedFace, NumberedMarksSweepClockwiseFromTheLowerLeft)
{
    std::vector<std::string> problems;
    const FaceDescription face = read_face_description(good, "face.txt", problems);
    const std::vector<layout::CalibrationPoint> table = face_calibration(face);
    // From 0 to 150 in steps of 30 makes six points, both ends included.
    ASSERT_EQ(table.size(), 6u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].value, 30.0 * double(i));
        // Measured clockwise from straight up; y is subtracted the other way round because rows
        // count downwards.
        const double angle = std::atan2(table[i].x - 151.0, 151.0 - table[i].y) * 180 / std::numbers::pi;
        // The scale turns 270 degrees in five steps of 54, from -135 to 135, so 90 stands at -135
        // + 162 = 27. Rounding to whole pixels moves a point by up to 0.71 pixel, about 0.36
        // degrees at radius 112, which both tolerances allow.
        EXPECT_NEAR(angle, -135.0 + 54.0 * double(i), 0.6) << "value " << table[i].value;
        EXPECT_NEAR(std::hypot(table[i].x - 151.0, table[i].y - 151.0), 112.0, 0.75) << "value " << table[i].value;
    }
}

// The face it draws has each table point on the outer end of a white mark,
// and the header gives the same table the face was drawn from.
TEST(DescribedFace, TablePointsEndTheirMarksAndStandInTheHeader)
{
    std::vector<std::string> problems;
    const FaceDescription face = read_face_description(good, "face.txt", problems);
    const Generation g = generate_described_face(face);
    ASSERT_TRUE(g.problems.empty()) << g.problems.front();
    std::optional<IndexedImage> dial;
    std::string header;
    // Both files must be found by path: a missing bitmap stops the test below, and a missing
    // header leaves an empty string that fails the searches.
    for (const GeneratedFile& f : g.files) {
        if (f.path == "./1.bmp") dial = decode_dib(f.bytes);
        if (f.path == "./face.h") header.assign(f.bytes.begin(), f.bytes.end());
    }
    ASSERT_TRUE(dial.has_value());
    for (const layout::CalibrationPoint& p : face_calibration(face)) {
        EXPECT_TRUE(is_mark_white(dial->at(p.x, p.y))) << "value " << p.value;
        // Stops after the second comma, so the test does not depend on how the header writes the
        // value.
        const std::string row = "{" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", ";
        EXPECT_NE(header.find(row), std::string::npos) << row;
    }
    EXPECT_NE(header.find("inline constexpr double high = 150;"), std::string::npos);
}

}  // namespace
