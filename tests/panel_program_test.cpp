// The panel program's readers and parts, as pure functions: panel files,
// scenario files and the host's names line by line, the scaling a panel
// puts a gauge through, and the default flight's answer to its levers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "identifiers.h"
#include "program/deflate.h"
#include "program/flight.h"
#include "program/host_names.h"
#include "program/panel_file.h"
#include "program/recorder.h"
#include "program/scenario.h"
#include "red_lines.h"
#include "simulator/scaling.h"
#include "simulator/system_text.h"

using namespace panelhost;
using namespace std::string_literals;
namespace hv = gaugekit::host_var;

namespace {

// Returns just the messages. Whether the reader succeeded and what it read are dropped, so this
// suits texts that are expected to fail.
std::vector<std::string> panel_errors(const std::string& text)
{
    PanelFile file;
    std::vector<std::string> errors;
    parse_panel_file("p.cfg", text, file, errors);
    return errors;
}

}  // namespace

TEST(PanelFile, ReadsBothFormsWithBoxesBackgroundsAndComments)
{
    PanelFile file;
    std::vector<std::string> errors;
    // The text mixes upper and lower case in section names and keys on purpose: [WINDOW00], FILE
    // and Gauge01 must be taken like their usual spellings. The message after the assertion is
    // evaluated only on failure, so errors.front() isn't called on an empty list.
    ASSERT_TRUE(parse_panel_file("p.cfg",
                                 "// a panel\n[Window Titles]\nWindow00=Main\n\n[WINDOW00]\nFILE = back.bmp\n"
                                 "size_mm=300\ngauge00=LubeDual1, 16, 20, 160, 150 // scaled\n"
                                 "Gauge01 = TachDial!Halvenor.RPM.2 , -5 , 7\n; old comment\n[Window01]\n"
                                 "gauge00=Corvane_fulfl_e2_ms,0,0\n",
                                 file,
                                 errors))
        << errors.front();
    // [Window Titles] starts with the same word but is no window section, so two windows remain.
    ASSERT_EQ(file.windows.size(), 2u);
    const PanelWindow& main = file.windows[0];
    EXPECT_EQ(main.background, "back.bmp");
    EXPECT_EQ(main.background_line, 6);
    ASSERT_EQ(main.gauges.size(), 2u);
    EXPECT_EQ(main.gauges[0].module, "LubeDual1");
    EXPECT_EQ(main.gauges[0].line, 8);
    EXPECT_EQ(main.gauges[0].width, 160);
    EXPECT_EQ(main.gauges[0].height, 150);
    // The name is split at the exclamation mark into the module and the gauge inside it.
    EXPECT_EQ(main.gauges[1].module, "TachDial");
    EXPECT_EQ(main.gauges[1].gauge, "Halvenor.RPM.2");
    EXPECT_EQ(main.gauges[1].x, -5);
    // A width of 0 means that none was given. It can't be confused with a written one, because a w
    // of 0 is refused as out of range.
    EXPECT_EQ(main.gauges[1].width, 0);
    EXPECT_EQ(file.windows[1].gauges[0].module, "Corvane_fulfl_e2_ms");
}

TEST(PanelFile, EveryBadLineIsNamedWithItsFileAndLine)
{
    // The text is a std::string because some cases contain NUL bytes; with the s suffix the
    // literal keeps its whole length, where a plain C string would end at the first NUL. The error
    // is the beginning of the expected message, so a case may leave the rest of the wording open.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"[Window00]\ngauge00=A, 1\n", "p.cfg:2: gauge00: a gauge is placed as NAME, x, y[, w[, h]], not 'A, 1'"},
        {"[Window00]\ngauge00=A, 1, 2, 3, 4, 5\n",
         "p.cfg:2: gauge00: a gauge is placed as NAME, x, y[, w[, h]], not 'A, 1, 2, 3, 4, 5'"},
        {"[Window00]\ngauge00=A, 1x, 2\n",
         "p.cfg:2: gauge00: x must be a whole number from -100000 to 100000, not '1x'"},
        {"[Window00]\ngauge00=A, 1, 2, 0, 5\n", "p.cfg:2: gauge00: w must be a whole number from 1 to 8192, not '0'"},
        {"[Window00]\ngauge00=, 1, 2\n", "p.cfg:2: gauge00: the gauge has no name"},
        {"[Window00]\ngauge00=A!, 1, 2\n", "p.cfg:2: gauge00: module!gauge_name needs both names, not 'A!'"},
        {"[Window00]\ngaugeX=A, 1, 2\n", "p.cfg:2: 'gaugeX' is no gauge key"},
        {"[Window00]\ngauge00=A, 1, 2\ngauge00=B, 1, 2\n",
         "p.cfg:3: 'gauge00' is given twice in [Window00] (first on line 2)"},
        {"[Window00]\njust words\n", "p.cfg:2: a setting is written KEY=VALUE, not 'just words'"},
        {"[Window00\n", "p.cfg:1: a section is written [NAME], not '[Window00'"},
        {"gauge00=A, 1, 2\n", "p.cfg:1: 'gauge00' outside a [WindowNN] section"},
        {"[Window00]\nfile=\ngauge00=A,1,2\n", "p.cfg:2: file= names no background bitmap"},
        {"[Window00]\nfile=back.bmp\n", "p.cfg:2: no [WindowNN] section places a gauge"},
        // The lines of a section given twice are not read, and say nothing more.
        {"[Window00]\ngauge00=A,1,2\n[window00]\ngauge00=B,1,2\n",
         "p.cfg:3: section [window00] appears twice (first on line 1); its lines are not read"},
        // Nothing dropped without a word: a line with a control character, a
        // file in UTF-16 (one message for the file), a key with more after
        // its number.
        {"[Window00]\n\0\0\0gauge05=A, 1, 2\ngauge00=B, 1, 2\n"s,
         "p.cfg:2: a control character (byte 0x00) at column 1: the line is not read"},
        {"[Window00]\ngauge00=A, 1, 2\x1B\n",
         "p.cfg:2: a control character (byte 0x1B) at column 16: the line is not read"},
        {"\xFF\xFE[\0W\0i\0n\0]\0\n\0g\0=\0\n\0"s,
         "p.cfg:1: the file is written in UTF-16; save it as plain text (ANSI or UTF-8)"},
        {"[\0W\0]\0\n\0"s, "p.cfg:1: the file is written in UTF-16; save it as plain text (ANSI or UTF-8)"},
        {"[Window00]\ngauge05x=A, 1, 2\n",
         "p.cfg:2: 'gauge05x' is no gauge key: gauges are placed by gauge00, gauge01, ..."},
        {"[Window00]\ngauge05 old=A, 1, 2\n", "p.cfg:2: 'gauge05 old' is no gauge key"},
        // A long line is quoted by its start.
        {"[Window00]\n" + std::string(10'000'000, 'x') + "\ngauge00=A,1,2\n",
         "p.cfg:2: a setting is written KEY=VALUE, not 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
        // What a panel names lies in its folders.
        {"[Window00]\ngauge00=../../outside/mods/OutsideTach, 1, 2\n",
         "p.cfg:2: gauge00: '../../outside/mods/OutsideTach' lies outside the gauges folder (it is named with "
         "'..'); a panel file names what lies in that folder or in a folder inside it"},
        {"[Window00]\ngauge00=sub\\.. .\\Tach!Tach.1, 1, 2\n", "p.cfg:2: gauge00: 'sub\\.. .\\Tach' lies outside"},
        {"[Window00]\ngauge00=Z:\\mods\\Tach, 1, 2\n",
         "p.cfg:2: gauge00: 'Z:\\mods\\Tach' lies outside the gauges folder (it is named with a drive)"},
        {"[Window00]\ngauge00=\\\\server\\share\\Tach, 1, 2\n",
         "p.cfg:2: gauge00: '\\\\server\\share\\Tach' lies outside the gauges folder (it is named with an absolute "
         "path)"},
        {"[Window00]\nfile=/etc/back.bmp\ngauge00=A, 1, 2\n",
         "p.cfg:2: file=: '/etc/back.bmp' lies outside the panel file's folder (it is named with an absolute path)"},
        {"[Window00]\nfile=c:back.bmp\ngauge00=A, 1, 2\n", "p.cfg:2: file=: 'c:back.bmp' lies outside"},
        {"[Window00]\nfile=art/../../back.bmp\ngauge00=A, 1, 2\n", "p.cfg:2: file=: 'art/../../back.bmp' lies outside"},
        // ; starts a comment only at the start of a line.
        {"[Window00]\ngauge00=A, 1, 2 ; old place\n",
         "p.cfg:2: gauge00: y must be a whole number from -100000 to 100000, not '2 ; old place'"},
    };
    for (const auto& c : cases) {
        const auto errors = panel_errors(c.text);
        // Exactly one message also means no follow-up complaints: a panel whose single gauge line
        // is bad isn't told as well that no section places a gauge. The text is cut to 80
        // characters in the output since one case holds ten million.
        ASSERT_EQ(errors.size(), 1u) << c.text.substr(0, 80);
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the expected text.
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.text.substr(0, 80) << "\n" << errors[0];
    }
    // Two gauges without a position give two messages, so reading goes on after a bad line.
    EXPECT_EQ(panel_errors("[Window00]\ngauge00=A\ngauge01=B\n").size(), 2u) << "every bad line, not the first only";
}

// The counterpart of the refused paths: subfolders are allowed with either slash, and dots that
// are part of a longer name, as in ..back.bmp or ..Dial.., are not a step to the parent folder.
TEST(PanelFile, NamesInFoldersInsideThePanelsFoldersAreRead)
{
    PanelFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_panel_file("p.cfg",
                                 "[Window00]\nfile=art\\..back.bmp\n"
                                 "gauge00=engines/left/Tach!Tach.1, 1, 2\ngauge01=..Dial.., 3, 4\n",
                                 file,
                                 errors))
        << errors.front();
    // The path comes out as it was written, with its backslash.
    EXPECT_EQ(file.windows[0].background, "art\\..back.bmp");
    EXPECT_EQ(file.windows[0].gauges[0].module, "engines/left/Tach");
    EXPECT_EQ(file.windows[0].gauges[1].module, "..Dial..");
}

TEST(Messages, ShowEveryByteThatIsNoPrintableCharacterEscaped)
{
    // One literal is split after \x7f because a hex escape swallows all hex digits that follow it,
    // and the d of d.dll is one.
    const struct {
        std::string text, shown;
    } cases[] = {
        {"p.cfg:2: gauge00: no module A.gau", "p.cfg:2: gauge00: no module A.gau"},
        {"Приборы ö/Давление №1.gau \xF0\x9F\x98\x80", "Приборы ö/Давление №1.gau \xF0\x9F\x98\x80"},
        {"d\xff\xff\xff\x7f"
         "d.dll",
         "d\\xff\\xff\\xff\\x7fd.dll"},
        {"one\ntwo\tthree\r\x1b[2J"s + '\0', "one\\x0atwo\\x09three\\x0d\\x1b[2J\\x00"},
        // Not characters: an overlong form, a surrogate, past U+10FFFF, cut
        // short at the end and before the next; and C1 control characters.
        {"\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82",
         "\\xc0\\xaf \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80 \\xe2\\x82"},
        {"\xe2\x82x \xc2\x85 \xc2\x9f \xc2\xa0", "\\xe2\\x82x \\xc2\\x85 \\xc2\\x9f \xc2\xa0"},
    };
    // Well-formed UTF-8 passes through unchanged; any other byte becomes a backslash, x and two
    // lower-case hex digits. The last case marks the border of the C1 range: U+009F is escaped,
    // U+00A0 is shown.
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

TEST(PanelFile, WidthAloneKeepsTheProportionsAndCommentsFollowTheirRules)
{
    PanelFile file;
    std::vector<std::string> errors;
    // The comment marker ; is accepted after leading blanks, and // ends a value in mid-line. Were
    // the // part kept, the width would read as '80 // a comment' and be refused.
    ASSERT_TRUE(
        parse_panel_file("p.cfg", "[Window00]\n  ; a comment\ngauge00=A, 1, 2, 80 // a comment\n", file, errors))
        << errors.front();
    ASSERT_EQ(file.windows.at(0).gauges.size(), 1u);
    EXPECT_EQ(file.windows[0].gauges[0].width, 80);
    // As with the width, 0 stands for a height that wasn't given.
    EXPECT_EQ(file.windows[0].gauges[0].height, 0);
}

// Numbering the simulator may read otherwise than meant: each case's
// warnings, whole and in line order, and the file still read.
TEST(PanelFile, NumberingTheSimulatorMayReadOtherwiseIsWarnedOf)
{
    // The parts of the wording that several cases share, so that the expected messages can be
    // compared whole.
    const std::string two_digits = "gauge numbers are written in two digits";
    const std::string gap = " (the simulator numbers a window's gauges from 00 without a gap)";
    const std::string order = ", but the simulator reads a window's gauges in number order and they are drawn so";
    const std::string otherwise = " (the simulator may read it otherwise)";
    const struct {
        const char* text;
        std::vector<std::string> warnings;
    } cases[] = {
        {"[Window00]\ngauge00=A,0,0\ngauge01=B,0,0\n[Window01]\ngauge00=C,0,0\n", {}},
        {"[Window00]\ngauge00=A,0,0\ngauge01=B,0,0\ngauge03=C,0,0\n",
         {"p.cfg:4: gauge03: [Window00] has no gauge02" + gap}},
        {"[Window00]\ngauge02=A,0,0\n", {"p.cfg:2: gauge02: [Window00] has no gauge00 to gauge01" + gap}},
        {"[Window00]\ngauge0=A,0,0\ngauge001=B,0,0\n",
         {"p.cfg:2: gauge0: " + two_digits + ", gauge00" + otherwise,
          "p.cfg:3: gauge001: " + two_digits + ", gauge01" + otherwise}},
        {"[Window00]\ngauge00=A,0,0\ngauge1=B,0,0\ngauge01=C,0,0\n",
         {"p.cfg:3: gauge1: " + two_digits + ", gauge01" + otherwise,
          "p.cfg:4: gauge01: the same number as gauge1 on line 3"}},
        {"[Window00]\ngauge01=B,0,0\ngauge00=A,0,0\n", {"p.cfg:3: gauge00: comes after gauge01 (line 2)" + order}},
    };
    // Warnings go to the file's own list and leave the result true. The first case expects none,
    // although gauge00 appears in two windows: numbering starts afresh in each section.
    for (const auto& c : cases) {
        PanelFile file;
        std::vector<std::string> errors;
        EXPECT_TRUE(parse_panel_file("p.cfg", c.text, file, errors)) << c.text;
        EXPECT_EQ(file.warnings, c.warnings) << c.text;
    }
}

TEST(PanelFile, AWindowsGaugesComeInNumberOrder)
{
    PanelFile file;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_panel_file("p.cfg", "[Window00]\ngauge02=C,0,0\ngauge00=A,0,0\ngauge01=B,0,0\n", file, errors));
    // The modules are named so that their order can be read off as one word: the file gives C, A,
    // B with the numbers 02, 00, 01, and sorting by number gives ABC.
    std::string order;
    for (const auto& gauge : file.windows.at(0).gauges) order += gauge.module;
    EXPECT_EQ(order, "ABC");
}

// The steps are written out of time order, with the action once in capitals and with variables and
// key events given both by name and by id.
TEST(Scenario, ReadsEveryActionAndRunsThemInTimeOrder)
{
    std::vector<ScenarioStep> steps;
    std::vector<std::string> errors;
    ASSERT_TRUE(parse_scenario("s.txt",
                               "# look at a failure\n3 fail 1\n0.5 set oil_temperature_1 10166\n1 press 330,260\n"
                               "1.1 drag 330,240\n1.2 release\n1 click 5,6\n2 key throttle_1_set 8000\n"
                               "2 key 65858\n4 snapshot after.png\n5 repair 1\n0 SET 152 -3.5e2\n",
                               steps,
                               errors))
        << errors.front();
    using A = ScenarioStep::Action;
    const A order[] = {
        A::set, A::set, A::press, A::click, A::drag, A::release, A::key, A::key, A::fail, A::snapshot, A::repair};
    // Stops the test on a wrong count, since the loop and the checks below index steps by
    // position.
    ASSERT_EQ(steps.size(), std::size(order));
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].action, order[i]) << "step " << i;
    // This step stood last in the file, at time 0, and names its variable by the id 152; its value
    // -3.5e2 is -350.
    EXPECT_EQ(steps[0].variable, hv::manifold_pressure_1);
    EXPECT_EQ(steps[0].value, -350.0);
    EXPECT_EQ(steps[1].variable, hv::oil_temperature_1);
    EXPECT_EQ(steps[2].x, 330);
    EXPECT_EQ(steps[2].y, 260);
    EXPECT_EQ(steps[6].event, gaugekit::key_event::throttle_1_set);
    EXPECT_EQ(steps[6].event_value, 8000u);
    EXPECT_EQ(steps[7].event, gaugekit::key_event::pitot_heat_toggle);
    // A key event written without a value carries 0.
    EXPECT_EQ(steps[7].event_value, 0u);
    EXPECT_EQ(steps[9].picture, "after.png");
    EXPECT_EQ(steps[9].line, 10);
}

TEST(Scenario, EveryBadLineIsNamedWithItsFileAndLine)
{
    // As in the panel file cases, the expected text is the beginning of the message. The UTF-16
    // literal is split after \xFE because the digit 1 would otherwise be read as part of the hex
    // escape.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"soon set 152 1", "s.txt:1: a step starts with its time in seconds, a number from 0, not 'soon'"},
        {"-1 release", "s.txt:1: a step starts with its time in seconds, a number from 0, not '-1'"},
        {"1", "s.txt:1: the step at 1 s says nothing to do"},
        {"1 jump", "s.txt:1: no action called 'jump'"},
        {"1 set oil_temprature_1 5", "s.txt:1: no host variable called 'oil_temprature_1'"},
        {"1 set 152 abc", "s.txt:1: the value must be a finite decimal number, not 'abc'"},
        {"1 set 152", "s.txt:1: written set VARIABLE VALUE, not 'set 152'"},
        {"0     set oil_temperature_1 10166    a host variable by name or id",
         "s.txt:1: written set VARIABLE VALUE, not 'set oil_temperature_1 10166 a host variable by name or id' (words "
         "after a step need # before them to be a comment)"},
        {"1 set oil_temperature_1 hot", "s.txt:1: the value must be a finite decimal number, not 'hot'"},
        {"1 release\0"s, "s.txt:1: a control character (byte 0x00) at column 10: the line is not read"},
        {"\xFF\xFE"
         "1\0 \0r\0"s,
         "s.txt:1: the file is written in UTF-16; save it as plain text (ANSI or UTF-8)"},
        {"1 press 10", "s.txt:1: press X,Y needs two whole numbers from -100000 to 100000, not '10'"},
        {"1 release now", "s.txt:1: written release"},
        {"1 key flaps_down", "s.txt:1: no key event called 'flaps_down'"},
        {"1 key throttle_1_set 1.5", "s.txt:1: the key event's value must be a whole number"},
        {"1 fail pitot", "s.txt:1: the system must be a whole number (a failure key), not 'pitot'"},
        {"1 snapshot out/a.png", "s.txt:1: a snapshot is a file name ending in .png, without a folder"},
        {"1 snapshot panel.png", "s.txt:1: a snapshot is a file name ending in .png"},
        {"1 snapshot a.png\n2 snapshot A.PNG", "s.txt:2: snapshot A.PNG is taken already on line 1"},
    };
    for (const auto& c : cases) {
        // New lists for each case, so the count below covers this text alone.
        std::vector<ScenarioStep> steps;
        std::vector<std::string> errors;
        EXPECT_FALSE(parse_scenario("s.txt", c.text, steps, errors)) << c.text;
        // The last case has two valid lines taken singly; the second one fails because snapshot
        // names that differ just in case count as the same file.
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.text << "\n" << errors[0];
    }
}

TEST(HostNames, VariablesAndKeyEventsByNameOrId)
{
    std::int32_t id = 0;
    std::string why;
    ASSERT_TRUE(parse_variable("manifold_pressure_2", id, why));
    EXPECT_EQ(id, 187);
    ASSERT_TRUE(parse_variable("Fuel_Quantity_A", id, why));
    EXPECT_EQ(id, 304);
    // A whole number is taken as an id without a name having to exist for it, and it may be
    // negative.
    ASSERT_TRUE(parse_variable("-7", id, why));
    EXPECT_EQ(id, -7);
    // Ids are decimal: a hexadecimal form is neither an id nor a name, and the message gives the
    // full range of a signed 32-bit number.
    EXPECT_FALSE(parse_variable("0x98", id, why));
    EXPECT_EQ(why, "the variable id must be a whole number from -2147483648 to 2147483647, not '0x98'");
    EXPECT_FALSE(parse_variable("engine_speed", id, why));
    std::uint32_t event = 0;
    ASSERT_TRUE(parse_key_event("propeller_2_set", event, why));
    EXPECT_EQ(event, 65924u);
    // Key events are unsigned, so the -1 that would pass as a variable id is refused here.
    EXPECT_FALSE(parse_key_event("-1", event, why));
    // The way back, from an id to its name.
    EXPECT_EQ(variable_name(170), "tachometer_speed_2");
}

TEST(Scaling, ShrinksSmoothlyWithoutDarkFringesAndGrowsWithoutBlur)
{
    // A 4 x 2 picture: a white and a red column pair, the last column pure black.
    Image picture(4, 2);
    // The last column isn't written and keeps the colour a new image starts with, which keyed has
    // to turn into transparency.
    for (int y = 0; y < 2; ++y)
        picture.at(0, y) = 0xFFFFFFFF, picture.at(1, y) = 0xFFFFFFFF, picture.at(2, y) = 0xFFFF0000;
    const Image alpha = keyed(picture);
    EXPECT_EQ(alpha.at(3, 0), 0u) << "pure black is transparent";
    EXPECT_EQ(alpha.at(2, 0), 0xFFFF0000u);

    // Halving makes one pixel out of a block of 2 x 2. The left block is all white; the right one
    // has a red column and a transparent one, so its alpha is 255 / 2, rounded to 128.
    const Image half = scaled(alpha, 2, 1);
    EXPECT_EQ(half.at(0, 0), 0xFFFFFFFFu);
    // Red beside transparency: half covered, and still pure red, not darkened.
    EXPECT_EQ(half.at(1, 0) >> 24, 128u);
    // The colours have to be weighted by their alpha. A plain average with the transparent
    // column's zeros would halve the red to about 0x80 and show as a dark fringe.
    EXPECT_EQ(half.at(1, 0) & 0xFFFFFF, 0xFF0000u);

    const Image triple = scaled(alpha, 12, 6);
    // At three times the size a source pixel fills a block of 3 x 3, so column x comes from x / 3
    // and row 4 from row 1. The comparison is exact: no mixed colours between neighbours.
    for (int x = 0; x < 12; ++x) EXPECT_EQ(triple.at(x, 4), alpha.at(x / 3, 1)) << "x " << x;

    Image panel(3, 1, 0xFF000080);
    blend(panel, half, 1, 0);  // the second half-covered pixel falls off the edge
    EXPECT_EQ(panel.at(0, 0), 0xFF000080u);
    EXPECT_EQ(panel.at(1, 0), 0xFFFFFFFFu);
    // With alpha 128 the red is 255 * 128 / 255 = 128, or 0x80, and the navy's blue keeps 128 *
    // 127 / 255, about 64, or 0x40. The panel itself stays opaque.
    EXPECT_EQ(panel.at(2, 0), 0xFF800040u) << "half red over navy: " << std::hex << panel.at(2, 0);
}

namespace {

// Flies to time with the levers held where the pilot left them at from,
// changing one of them by hand at from: every frame from then on, or once
// (a drag, after which the hand lets go). vars, when given, ends with the
// host variables as the flight leaves them, the levers among them.
Flight fly(double from, double to, const std::function<void(EngineLevers (&)[2])>& change, bool once = false,
           std::map<std::int32_t, double>* vars_out = nullptr)
{
    Flight flight;
    std::map<std::int32_t, double> local;
    std::map<std::int32_t, double>& vars = vars_out ? *vars_out : local;
    // The host variables start as the flight wants them; from here on vars plays the host, holding
    // the levers between frames.
    for (const auto& [id, value] : flight.initial_variables()) vars[id] = value;
    // An id that isn't in the map yet reads as 0 and is added by the reading.
    auto read = [&](std::int32_t id) { return vars[id]; };
    const double dt = 1.0 / 18;
    bool changed = false;
    for (double t = 0; t <= to; t += dt) {
        // The pilot is asked about the time since the last frame, so the spans join up without
        // gaps; the first runs from -1/18 s to 0. His key presses go into vars before the levers
        // are read, so the change made by hand below has the last word in its frame.
        for (const KeyPress& press : flight.pilot(t - dt, t, read))
            if (const gaugekit::HostLever* lever = gaugekit::lever_set_by(press.event))
                vars[lever->variable] = press.value;
        EngineLevers levers[2];
        for (int e = 0; e < 2; ++e) {
            // The second engine's variables lie at a fixed distance from the first's, so the same
            // ids serve both, with an offset of 0 for the first.
            const std::int32_t o = e * gaugekit::engine_2_offset;
            levers[e] = {
                vars[hv::throttle_lever_1 + o], vars[hv::propeller_lever_1 + o], vars[hv::mixture_lever_1 + o]};
        }
        // False before from and true on the first frame at or after it. After that it stays true
        // for a lever that is held, and turns false when once is set, because changed is then
        // true.
        const bool now = t >= from && (!changed || !once);
        if (t >= from) changed = true;
        if (now) {
            change(levers);
            for (int e = 0; e < 2; ++e) {
                // Written back to vars, so that in the next frame the pilot reads the levers where
                // the hand put them, and a lever let go stays there.
                const std::int32_t o = e * gaugekit::engine_2_offset;
                vars[hv::throttle_lever_1 + o] = levers[e].throttle;
                vars[hv::propeller_lever_1 + o] = levers[e].propeller;
                vars[hv::mixture_lever_1 + o] = levers[e].mixture;
            }
        }
        // No time has passed at the first frame, so it advances by 0; t is exactly 0 there because
        // the loop starts from that value.
        flight.advance(t, t == 0 ? 0 : dt, levers);
    }
    return flight;
}

}  // namespace

TEST(DefaultFlight, EachPhaseReadsAsItShould)
{
    // Touches no lever, so what these flights show is the pilot's work alone. Each one starts
    // again from 0 and is looked at where it ends.
    const auto none = [](EngineLevers(&)[2]) {};
    const Flight cold = fly(0, 1, none);
    EXPECT_FALSE(cold.engine(0).running);
    EXPECT_NEAR(cold.engine(0).manifold_in_hg, 29.9, 0.1) << "a stopped engine reads the air's pressure";
    const Flight idle = fly(0, 18, none);
    EXPECT_TRUE(idle.engine(1).running);
    EXPECT_NEAR(idle.engine(0).rpm, 970, 60);
    // Take-off power at the red lines, not past them.
    namespace red = gaugekit::red_line;
    // At 44 s the flight is in its take-off; the limits are taken from the red lines the gauges
    // use, so moving a red line moves the expectation too.
    const Flight take_off = fly(0, 44, none);
    EXPECT_NEAR(take_off.engine(0).manifold_in_hg, red::manifold_pressure, 0.1);
    EXPECT_NEAR(take_off.engine(1).rpm, red::engine_speed, 5);
    EXPECT_NEAR(take_off.engine(0).fuel_flow_gph, red::fuel_flow - 0.5, 0.1);
    const Flight cruise = fly(0, 100, none);
    EXPECT_NEAR(cruise.engine(0).manifold_in_hg, 25, 0.3);
    EXPECT_NEAR(cruise.engine(1).rpm, 2380, 20);
    EXPECT_NEAR(cruise.engine(0).fuel_flow_gph, 13.8, 0.5);
    EXPECT_NEAR(cruise.altitude_feet(), 8000, 1);
    // At the cruise flow of 13.8 gallons an hour, 100 s use about 0.38 gallon, which is the size
    // of the drop asked for here.
    EXPECT_LT(cruise.fuel_gallons(0), 70 - 0.3) << "the tanks empty with the flow";
    // The raw units of the host: 25 in Hg is 25 * 1024.
    for (const auto& [id, value] : cruise.variables())
        if (id == hv::manifold_pressure_1) {
            // The host's variable holds the pressure times 1024, so 25 in Hg stands there as
            // 25600.
            EXPECT_NEAR(value / 1024, 25, 0.3);
        }
}

TEST(DefaultFlight, FollowsTheLeversWhoeverSetsThem)
{
    const Flight cruise = fly(0, 100, [](EngineLevers(&)[2]) {});
    const struct {
        const char* lever;
        std::function<void(EngineLevers&)> move;
        // A 0 means a change inside the dead band of sign, not exactly none.
        int rpm, manifold, flow, tit;  // the direction each must go: -1, 0 or 1
    } cases[] = {
        {"throttle back, the governor holds the speed", [](EngineLevers& l) { l.throttle = 9000; }, 0, -1, -1, -1},
        {"propeller back", [](EngineLevers& l) { l.propeller = 0; }, -1, 0, -1, -1},
        {"mixture richer", [](EngineLevers& l) { l.mixture = gaugekit::lever_full_travel; }, 0, 0, 1, -1},
    };
    // Differences up to 0.5 either way count as no change, so small drifts of the simulation don't
    // decide a direction. The fuel flow is multiplied by 10 before it comes here, which narrows
    // its band to 0.05 gallons an hour.
    auto sign = [](double d) { return d > 0.5 ? 1 : d < -0.5 ? -1 : 0; };
    for (const auto& c : cases) {
        // The lever is held in each frame from 90 s on, which leaves ten seconds to settle before
        // the comparison with the untouched flight at the same moment. Only the first engine's
        // levers are moved.
        const Flight moved = fly(90, 100, [&](EngineLevers(&levers)[2]) { c.move(levers[0]); });
        const EngineState &before = cruise.engine(0), &after = moved.engine(0);
        EXPECT_EQ(sign(after.rpm - before.rpm), c.rpm) << c.lever;
        EXPECT_EQ(sign(after.manifold_in_hg - before.manifold_in_hg), c.manifold) << c.lever;
        EXPECT_EQ(sign((after.fuel_flow_gph - before.fuel_flow_gph) * 10), c.flow) << c.lever;
        EXPECT_EQ(sign(after.tit_c - before.tit_c), c.tit) << c.lever;
        // The second engine is compared with the first engine of the untouched flight: left to the
        // pilot, both run alike.
        EXPECT_NEAR(moved.engine(1).rpm, before.rpm, 1) << c.lever << ": the other engine is left alone";
    }
    const Flight cut_off = fly(90, 100, [](EngineLevers(&levers)[2]) { levers[1].mixture = 0; });
    EXPECT_FALSE(cut_off.engine(1).running) << "the mixture at cut-off stops the engine";
}

TEST(DefaultFlight, LeavesALeverMovedByHandWhereItWasPut)
{
    // Dragged once, early in the run-up while the pilot's own move is under
    // way, then let go: through the run-up, the taxi and the take-off the
    // pilot moves every lever but that one.
    std::map<std::int32_t, double> vars;
    // The lever is set in a single frame at 21 s. For the 19 s after it nothing but the pilot
    // could move it, and vars shows where it ended.
    const Flight flight = fly(
        21, 40, [](EngineLevers(&levers)[2]) { levers[0].throttle = 5000; }, true, &vars);
    // Exactly the value set by hand, so no later key press of the pilot has reached this lever.
    EXPECT_EQ(vars[hv::throttle_lever_1], 5000);
    EXPECT_EQ(vars[hv::throttle_lever_2], gaugekit::lever_full_travel) << "the other throttle goes to take-off power";
    EXPECT_EQ(vars[hv::propeller_lever_1], gaugekit::lever_full_travel);
    EXPECT_EQ(flight.levers_taken_over(), std::vector<std::string>{"throttle 1"});
    // The check the other way round: the pilot's own moves pass through the same variables and
    // must not be counted as somebody else's.
    EXPECT_TRUE(fly(0, 40, [](EngineLevers(&)[2]) {}).levers_taken_over().empty());
}

namespace {

// One piece of a PNG file: its four-letter type and its contents, without the size before them and
// the checksum behind.
struct Chunk {
    std::string type;
    std::vector<std::uint8_t> body;
};

// The first byte is made unsigned before the shift, since a value from 0x80 up shifted by 24 would
// not fit an int. The bytes 00 00 01 02 give 258.
std::uint32_t big_endian(const std::uint8_t* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& png)
{
    std::vector<Chunk> found;
    // Starts behind the 8 bytes of the PNG signature. A chunk takes 12 bytes besides its contents:
    // size, type and checksum, four apiece. Fewer than 12 bytes left end the search.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t size = big_endian(&png[at]);
        found.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8),
                         std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + size)});
        // The size counts the contents alone: an IHDR of 13 bytes at 8 is followed by the next
        // chunk at 8 + 12 + 13 = 33.
        at += 12 + size;
    }
    return found;
}

// The RGBA rows of one frame's image data, as a viewer decodes them.
std::vector<std::uint8_t> rows_of(const std::uint8_t* data, int size, int width, int height)
{
    int length = 0;
    char* raw = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(data), size, &length);
    const int stride = width * 4;
    // A row is one filter byte and four bytes a pixel, so a picture of 4 x 3 unpacks to 17 * 3 =
    // 51 bytes.
    EXPECT_EQ(length, (stride + 1) * height);
    std::vector<std::uint8_t> out(std::size_t(stride) * height);
    for (int y = 0; y < height && raw; ++y) {
        const std::uint8_t filter = std::uint8_t(raw[y * (stride + 1)]);
        for (int x = 0; x < stride; ++x) {
            // The same channel of the pixel to the left, of the one above and of the one above
            // left, with 0 outside the picture. They are taken from the decoded output, so rows
            // must be undone from the top and bytes from the left.
            const int a = x >= 4 ? out[y * stride + x - 4] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
            const int c = x >= 4 && y > 0 ? out[(y - 1) * stride + x - 4] : 0;
            // For PNG's Paeth filter: with a = 10, b = 20 and c = 15, p is 15 and the distances
            // are 5, 5 and 0, so c is the prediction. On a tie a goes before b and b before c.
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Indexed by the filter byte in PNG's order: none, sub, up, average, Paeth. The byte
            // must therefore be 0 to 4.
            const int predictor[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            // The sum is kept modulo 256, as the filters require: 250 with a prediction of 10
            // gives 4. The inner cast matters where char is signed.
            out[y * stride + x] = std::uint8_t(std::uint8_t(raw[y * (stride + 1) + 1 + x]) + predictor[filter]);
        }
    }
    std::free(raw);
    return out;
}

}  // namespace

TEST(ZlibWriter, EveryKindOfDataComesBackWhole)
{
    std::uint32_t seed = 1;
    // A fixed seed and arithmetic that wraps at 32 bits give the same noise on each run, so a
    // failure can be repeated.
    auto random_byte = [&] { return std::uint8_t((seed = seed * 1103515245u + 12345u) >> 16); };
    auto zeros = [](std::size_t n) { return std::vector<std::uint8_t>(n, 0); };
    // The run lengths sit around deflate's limits. A copy is at most 258 bytes long and needs an
    // earlier byte to copy from, so 259 zeros are one literal and one full copy, and 260 leave one
    // byte over.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"nothing", {}},
        {"one byte", {7}},
        {"a zero run too short to copy", zeros(15)},
        {"the shortest run copied", zeros(16)},
        {"a run of the longest copy and one more", zeros(259)},
        {"a run of the longest copy and two more", zeros(260)},
        {"a long run", zeros(100000)},
    };
    // A long run with other bytes on both sides, then a run of just two zeros: the writer has to
    // get in and out of runs and keep the short one.
    std::vector<std::uint8_t> between = {1, 2, 3};
    for (const std::uint8_t z : zeros(1000)) between.push_back(z);
    between.insert(between.end(), {1, 2, 3, 0, 0, 255});
    cases.push_back({"runs between bytes", between});
    // Deflate can refer back 32768 bytes; 70000 bytes go past that twice over, with next to
    // nothing to copy.
    std::vector<std::uint8_t> noise(70000);
    for (auto& byte : noise) byte = random_byte();
    cases.push_back({"noise, longer than the window", noise});
    std::vector<std::uint8_t> repeats;
    // The repeats begin 40000 bytes apart, beyond the reach of a copy, so a writer that matched
    // them anyway would produce a wrong distance.
    for (int i = 0; i < 3; ++i) repeats.insert(repeats.end(), noise.begin(), noise.begin() + 40000);
    cases.push_back({"repeats farther apart than the window", repeats});
    std::vector<std::uint8_t> text;
    // The phrase has 15 characters with its last blank; taking i modulo 15 leaves out the
    // literal's NUL.
    for (int i = 0; i < 5000; ++i) text.push_back(std::uint8_t("the panel host "[i % 15]));
    cases.push_back({"repeats close by", text});
    // The rows of a frame that keeps only a few pixels: a filter byte, then
    // mostly transparent pixels.
    std::vector<std::uint8_t> frame;
    // Builds 300 rows of 1 + 200 * 4 = 801 bytes, 240300 in all. The changed pixels lie on
    // slanting lines, so they stand at other columns from row to row.
    for (int y = 0; y < 300; ++y) {
        frame.push_back(0);
        for (int x = 0; x < 200; ++x) {
            const bool changed = (x - y / 3) % 97 == 0 || (x + y) % 131 < 2;
            const std::uint8_t pixel[4] = {random_byte(), random_byte(), std::uint8_t(x), 255};
            frame.insert(frame.end(), pixel, pixel + 4);
            // The noise is drawn for unchanged pixels too and then cleared to four zeros, which
            // makes long zero runs between the few changed ones.
            if (!changed) std::fill(frame.end() - 4, frame.end(), 0);
        }
    }
    cases.push_back({"a frame's sparse rows", frame});

    ZlibWriter writer;  // one for all, as a recorder keeps one: nothing of a stream may reach the next
    for (const auto& [name, data] : cases) {
        const std::vector<std::uint8_t> stream = writer.stream(data.data(), data.size());
        // A zlib stream has at least its 2-byte header and 4-byte check; with less, the reading of
        // the last four bytes below would start before the stream.
        ASSERT_GE(stream.size(), 6u) << name;
        int length = -1;
        char* back = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(stream.data()), int(stream.size()), &length);
        ASSERT_NE(back, nullptr) << name << ": not a zlib stream";
        // Copied with the length the decoder reports, so a stream that unpacks to too much or too
        // little fails the comparison as well.
        const std::vector<std::uint8_t> decoded(back, back + length);
        std::free(back);
        EXPECT_EQ(decoded, data) << name;
        // The Adler-32 sum that closes a zlib stream, worked out here byte by byte. For the single
        // byte 7 both a and b become 8, giving 0x00080008; for no data it is 1.
        std::uint32_t a = 1, b = 0;
        for (const std::uint8_t byte : data) a = (a + byte) % 65521, b = (b + a) % 65521;
        EXPECT_EQ(big_endian(&stream[stream.size() - 4]), b << 16 | a) << name << ": the check at its end";
    }
    // The frame's 240300 bytes must shrink to fewer than 12015. The writer has been through all
    // the cases by now.
    EXPECT_LT(writer.stream(frame.data(), frame.size()).size(), frame.size() / 20) << "a sparse frame compresses";
}

TEST(Recorder, KeepsOnlyWhatChangesAndPlaysBackToEveryFrame)
{
    // The two pictures differ in one pixel, at x 2 and y 1, so the smallest box around the change
    // is 1 x 1.
    Image first(4, 3, 0xFF102030), second = first;
    second.at(2, 1) = 0xFFFFFFFF;
    Recorder recorder(18, 1);
    recorder.add(first);
    recorder.add(first);  // unchanged: the first frame shows twice as long
    recorder.add(second);
    const std::vector<Chunk> chunks = chunks_of(recorder.apng());
    std::vector<std::string> types;
    for (const auto& chunk : chunks) types.push_back(chunk.type);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    // The comparison above lets the test go on when it fails; this one stops it before chunks are
    // indexed.
    ASSERT_EQ(types.size(), 7u);
    EXPECT_EQ(big_endian(&chunks[1].body[0]), 2u) << "two frames";
    const auto& opening = chunks[2].body;
    // In a frame's fcTL the delay is a fraction of two 16-bit numbers, at bytes 20 and 22. The
    // picture was added twice, so it shows for 2/18 s.
    EXPECT_EQ(opening[20] << 8 | opening[21], 2) << "delay: two frames of the run";
    EXPECT_EQ(opening[22] << 8 | opening[23], 18) << "... of 1/18 s";
    const auto& change = chunks[4].body;
    // Frame controls and fdAT chunks share one count: the opening fcTL is 0, this one is 1 and the
    // fdAT behind it is 2. The box follows as width, height, x and y.
    EXPECT_EQ(big_endian(&change[0]), 1u) << "sequence";
    EXPECT_EQ(big_endian(&change[4]), 1u) << "width of the changed box";
    EXPECT_EQ(big_endian(&change[8]), 1u) << "height";
    EXPECT_EQ(big_endian(&change[12]), 2u) << "x";
    EXPECT_EQ(big_endian(&change[16]), 1u) << "y";
    EXPECT_EQ(change[25], 1) << "laid over the frame before";
    EXPECT_EQ(big_endian(&chunks[5].body[0]), 2u) << "fdAT sequence";
    const auto whole = rows_of(chunks[3].body.data(), int(chunks[3].body.size()), 4, 3);
    // The image holds 0xFF102030 with alpha in the top byte; in the file the same pixel is red,
    // green, blue, alpha.
    EXPECT_EQ((std::vector<int>{whole[0], whole[1], whole[2], whole[3]}), (std::vector<int>{0x10, 0x20, 0x30, 255}));
    // An fdAT begins with its 4-byte sequence number, which has to be skipped to reach the
    // compressed rows. They hold the box alone, here one pixel.
    const auto pixel = rows_of(chunks[5].body.data() + 4, int(chunks[5].body.size()) - 4, 1, 1);
    EXPECT_EQ((std::vector<int>{pixel[0], pixel[1], pixel[2], pixel[3]}), (std::vector<int>{255, 255, 255, 255}));
}
