// What the host says about modules it cannot run: one message that names
// the module, the record and the field, and no crash.
#include <windows.h>

#include <cmath>

#include "test_support.h"

using namespace panelhost;

namespace {

// One fixture that must be refused. The module is named without its .gau, and every part must
// occur somewhere in the message, in no set order.
struct Malformed {
    const char* module;
    std::vector<std::string> message_parts;
    Check check;  // the check that refuses it, as the validator names it
};

// GoogleTest finds this through the parameter's namespace and prints the module's name for it;
// otherwise it would show the struct as raw bytes.
void PrintTo(const Malformed& c, std::ostream* os) { *os << c.module; }

class MalformedRecords : public ::testing::TestWithParam<Malformed> {};

// Loading stands outside the try: these fixtures must load and fail only in start(), so an error
// from load() escapes and fails the test. The error is returned by value because the host ends
// with this function.
HostError error_of_starting(const std::string& module)
{
    PanelHost host;
    Gauge& gauge = host.load(fixture_path(module));
    try {
        gauge.start();
    } catch (const HostError& error) {
        return error;
    }
    // An empty message stands for a start that raised nothing.
    return HostError("");
}

}  // namespace

TEST_P(MalformedRecords, AreReportedWithModuleRecordAndFieldByTheirCheck)
{
    const HostError error = error_of_starting(GetParam().module);
    const std::string message = error.what();
    EXPECT_EQ(error.check(), GetParam().check) << message;
    ASSERT_FALSE(message.empty()) << "no error reported";
    // rfind with position 0 matches only at the very start, so the module's name must lead the
    // message, not merely occur in it.
    EXPECT_EQ(message.rfind(std::string(GetParam().module) + ".gau: ", 0), 0u) << message;
    for (const std::string& part : GetParam().message_parts)
        EXPECT_NE(message.find(part), std::string::npos) << message;
}

// Each row becomes a test of its own, numbered from 0. The second, for instance, needs a message
// that starts with "FixtureMouseOpenParent.gau: ", holds both of its parts, and comes from
// Check::mouse_list.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedRecords,
    ::testing::Values(
        Malformed{"FixtureMouseNoEnd", {"mouse list record 3", "field kind", "unknown kind"}, Check::mouse_list},
        Malformed{"FixtureMouseOpenParent",
                  {"mouse list record 5 (end of list)", "1 parent(s) still open"},
                  Check::mouse_list},
        Malformed{"FixtureMouseExtraEnd", {"mouse list record 4 (end of parent)", "never opened"}, Check::mouse_list},
        Malformed{"FixtureEmptyNextList",
                  {"element root (static image), field next_list", "empty array"},
                  Check::tree_records},
        Malformed{"FixtureUnknownType",
                  {"element root.next_list[0], field type", "unknown element type 7"},
                  Check::tree_records},
        Malformed{"FixtureMissingBitmap",
                  {"element root.next_list[1] (icon), field resource_id", "bitmap 999"},
                  Check::tree_bitmaps},
        Malformed{"FixtureReadOnlyTable",
                  {"element root.next_list[0] (needle), field table", "does not lie in a writable section"},
                  Check::tree_records}));

TEST(MalformedRecords, StopTheGaugeBeforeItRunsFurther)
{
    // The host is made here, not through error_of_starting(), because its state is looked at after
    // the throw.
    PanelHost host;
    Gauge& gauge = host.load(fixture_path("FixtureEmptyNextList"));
    EXPECT_THROW(gauge.start(), HostError);
    // The module goes on with its install routine, but the host acts on
    // nothing more from it, and the gauge refuses to run on.
    EXPECT_EQ(host.calls_to("install_mouse_list").size(), 1u);
    // The call is in the log, yet it must have left no mouse list registered and no elements
    // behind.
    EXPECT_FALSE(gauge.mouse_registered());
    EXPECT_TRUE(gauge.elements().empty());
    EXPECT_THROW(gauge.update(), HostError);
}

TEST(BadModules, GetOneClearMessage)
{
    // One host meets all the bad paths in turn, so the last check also shows that no failed load
    // left a gauge in its list.
    PanelHost host;
    auto message_of = [&](const std::string& path) -> std::string {
        try {
            host.load(path);
        } catch (const HostError& error) {
            return error.what();
        }
        // A load that succeeds gives an empty string, which fails each of the comparisons below.
        return "";
    };
    EXPECT_EQ(message_of(test_folder() + "no-such.gau"), "no-such.gau: no such file: " + test_folder() + "no-such.gau");
    EXPECT_NE(message_of(test_folder() + "fixtures").find("is a folder"), std::string::npos);
    // A file that is not a library at all.
    const std::string not_a_library = test_folder() + "fixtures\\not-a-library.gau";
    {
        // The handle shares nothing, so it has to be closed before the host tries to open the
        // file.
        HANDLE file = CreateFileA(not_a_library.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        // The text is exactly 16 characters, written without its closing NUL.
        WriteFile(file, "BM not a library", 16, &written, nullptr);
        CloseHandle(file);
    }
    EXPECT_NE(
        message_of(not_a_library).find("not-a-library.gau: not a module the host can load: the file does not begin"),
        std::string::npos);
    // This one gets past the file checks and is refused for the export it lacks.
    EXPECT_EQ(message_of(test_folder() + "fixtures\\NotAGauge.dll"),
              "NotAGauge.dll: not a gauge module: it exports no 'Linkage'");
    EXPECT_TRUE(host.gauges().empty());
}

TEST(MalformedAnswers, AnIconIndexBeyondItsImagesIsRefused)
{
    // Besides an index too high, this tries one that is not whole, and a NaN, which compares false
    // with everything and would slip through a test such as index < 0 || index >= count.
    for (double index : {2.0, 0.5, std::nan("")}) {
        // Each value gets a new host and gauge, since a gauge that has faulted refuses to run on.
        PanelHost host;
        Gauge& gauge = host.load(fixture_path("FixtureGauge"));
        gauge.start();
        // The icon's callback gets its answer from this variable, so it is set before the frame
        // that asks for it.
        host.set_variable(501, index);
        try {
            gauge.frame();
            // This records a failure without leaving the test, so the remaining values are still
            // tried.
            ADD_FAILURE() << index << ": drawn";
        } catch (const HostError& error) {
            // Only the start of the message is compared, because the returned value that follows
            // differs from pass to pass.
            EXPECT_EQ(std::string(error.what())
                          .rfind("FixtureGauge.gau: element root.next_list[1] (icon), field "
                                 "callback: the callback returned ",
                                 0),
                      0u)
                << error.what();
        }
    }
}
