// The module frame as the host sees it: the exported records, the order in
// which the standard routines call the services, and what the module links.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "identifiers.h"
#include "test_support.h"

using namespace panelhost;

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char above 127 could give.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

TEST_F(HostTest, ExportedRecordsHoldTheFrameValues)
{
    Gauge& gauge = load_fixture();
    const gaugekit::ModuleLinkage& linkage = gauge.linkage();
    EXPECT_EQ(linkage.module_id, 0x13u);
    EXPECT_NE(linkage.module_init, nullptr);
    EXPECT_NE(linkage.module_deinit, nullptr);
    EXPECT_EQ(linkage.module_flags, 0u);
    // The gauge list ends after its first entry, so the module offers one gauge.
    EXPECT_EQ(linkage.gauges[1], nullptr);
    EXPECT_EQ(gauge.header().version, 610u);
    EXPECT_EQ(gauge.import_table()[0].id, 0x0Fu);
    // Stored at load, before any routine: a copy of the host's, of its own.
    const gaugekit::PanelServices* table = gauge.import_table()[0].table;
    ASSERT_EQ(table, gauge.services());
    EXPECT_NE(table, &host.services_table());
    // Equal bytes at different addresses show a full copy: the module's table matches the host's
    // but does not alias it.
    EXPECT_EQ(std::memcmp(table, &host.services_table(), sizeof *table), 0);
    EXPECT_EQ(gauge.import_table()[1].id, 0u);
    EXPECT_EQ(gauge.import_table()[1].table, nullptr);
    // Loading alone must not reach a service. The same check after the two module routines shows
    // that they add no call either.
    EXPECT_TRUE(host.log().empty());
    // The module routines do nothing and call nothing.
    linkage.module_init();
    linkage.module_deinit();
    EXPECT_TRUE(host.log().empty());
}

TEST_F(HostTest, RoutinesCallTheServicesInTheHostsOrder)
{
    Gauge& gauge = load_fixture();
    const std::uint32_t root = address_of(gauge.root());
    const std::uint32_t header = address_of(&gauge.header());
    gauge.start();
    const HostElement* background = gauge.element("root");
    ASSERT_NE(background, nullptr);
    // Taken after start(), because the host's record for the element is looked up by path and
    // filled during installation. Only the address is kept as a number, so comparing it after
    // kill() does not touch the record.
    const std::uint32_t image_size = address_of(&background->image_record) + 4;
    gauge.frame();
    gauge.kill();

    // Compares the entire log, so a missing, repeated or additional call anywhere between start
    // and kill fails, not just a wrong order.
    EXPECT_EQ(service_names(host.log()),
              (std::vector<std::string>{"query_elements",
                                        "install_elements",
                                        "install_mouse_list",
                                        "register_mouse_list",
                                        "initialize_elements",
                                        "update_elements",
                                        "generate_elements",
                                        "draw_elements",
                                        "unregister_mouse_list",
                                        "kill_elements"}));
    const auto& log = host.log();
    EXPECT_EQ(log[0].args, (std::vector<std::uint32_t>{root}));
    EXPECT_EQ(log[1].args, (std::vector<std::uint32_t>{root, address_of(gauge.module_handle())}));
    // The image size is read through the image record the host filled in
    // install_elements: 4 bytes into the host's record.
    ASSERT_EQ(log[2].args.size(), 3u);
    EXPECT_EQ(log[2].args[1], header);
    EXPECT_EQ(log[2].args[2], image_size);
    // The mouse list's address is not known beforehand, so the one given to install_mouse_list
    // serves as the reference: registering and unregistering must name the same list and the same
    // header.
    EXPECT_EQ(log[3].args, (std::vector<std::uint32_t>{log[2].args[0], header}));
    EXPECT_EQ(log[8].args, (std::vector<std::uint32_t>{log[2].args[0], header}));
    EXPECT_EQ(log[9].args, (std::vector<std::uint32_t>{root}));
    for (const auto& call : log) EXPECT_EQ(call.module, "FixtureGauge.gau");
}

TEST_F(HostTest, GenerateHandsItsPhaseOnUnchanged)
{
    Gauge& gauge = load_fixture();
    gauge.start();
    // The values with the top bit set would expose a phase that is narrowed or altered on its way
    // through the module.
    for (std::uint32_t phase : {0u, 1u, 7u, 0x80000000u, 0xFFFFFFFFu}) {
        // Emptied for each phase, so that entry 0 is this phase's call and a second call would
        // show in the size.
        host.clear_log();
        gauge.generate(phase);
        ASSERT_EQ(host.log().size(), 1u);
        EXPECT_EQ(host.log()[0].service, "generate_elements");
        EXPECT_EQ(host.log()[0].args, (std::vector<std::uint32_t>{address_of(gauge.root()), phase}));
    }
}

TEST_F(HostTest, ModuleExportsExactlyLinkageAndImportTableAndImportsOnlySystemLibraries)
{
    Gauge& gauge = load_fixture();
    std::vector<std::string> exports = exported_names(gauge.module_handle());
    // Sorted so that the order in the export table does not matter, while an extra or missing name
    // still fails.
    std::sort(exports.begin(), exports.end());
    EXPECT_EQ(exports, (std::vector<std::string>{"ImportTable", "Linkage"}));
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "dsound.dll"};
    // The names are lowered before the search because the allowed list is in lower case. The check
    // runs one way: a module may import fewer libraries than are allowed, but no others.
    for (const std::string& library : imported_libraries(gauge.module_handle()))
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), lower(library)), allowed.end()) << library;
    EXPECT_FALSE(has_tls_directory(gauge.module_handle()));
    EXPECT_LE(required_windows_version(gauge.module_handle()), 400);
}

TEST_F(HostTest, TwoModulesSideBySideShareNothing)
{
    Gauge& first = load_fixture("FixtureGauge");
    Gauge& second = load_fixture("FixtureTwin");
    // Compares addresses, not contents: each module must have records of its own even where the
    // values agree.
    EXPECT_NE(&first.linkage(), &second.linkage());
    EXPECT_NE(&first.header(), &second.header());
    EXPECT_NE(first.root(), second.root());
    EXPECT_NE(first.import_table(), second.import_table());

    first.start();
    second.start();
    host.set_variable(501, 1.0);
    first.frame();
    // Leaves only the calls made by the second module's kill, so the loop below can demand that
    // each bears that module's name.
    host.clear_log();
    second.kill();
    // Killing one leaves the other running with its own records.
    for (const auto& call : host.log()) EXPECT_EQ(call.module, "FixtureTwin.gau");
    first.frame();
    EXPECT_EQ(first.element("root.next_list[1]")->shown, 1.0);
    EXPECT_TRUE(first.mouse_registered());
    EXPECT_FALSE(second.mouse_registered());
}

TEST_F(HostTest, ServiceSlotsTheSystemDoesNotUseRecordTheCall)
{
    load_fixture();
    // Called directly on the host's own table, not through the module's copy. The log names unused
    // slots by number, whether the table gives them a name, as here, or an index, as in the next
    // call.
    host.services_table().erase_elements();
    host.services_table().slots_0_to_23[5]();
    ASSERT_EQ(host.log().size(), 2u);
    EXPECT_EQ(host.log()[0].service, "slot 30");
    EXPECT_EQ(host.log()[1].service, "slot 5");
}

TEST_F(HostTest, ALongRunKeepsTheNewestWindowOfTheLog)
{
    Gauge& gauge = load_fixture();
    gauge.start();
    // Set after start(), so the starting calls are already in the log and must be dropped too. The
    // loop makes 3000 calls, 100 times what the log may hold.
    host.set_log_limit(30);
    for (int frame = 0; frame < 1000; ++frame) {
        gauge.update();
        gauge.generate(std::uint32_t(frame));
        gauge.draw();
        ASSERT_LE(host.log().size(), 30u) << "after frame " << frame;
    }
    // The newest calls stay, in order: the last frame's three are at the end.
    const auto& log = host.log();
    // Makes the indexing from the end below valid, and shows that trimming keeps at least five
    // frames of three calls.
    ASSERT_GE(log.size(), 15u);
    EXPECT_EQ(log[log.size() - 3].service, "update_elements");
    EXPECT_EQ(log[log.size() - 2].service, "generate_elements");
    EXPECT_EQ(log[log.size() - 2].args.at(1), 999u);
    EXPECT_EQ(log[log.size() - 1].service, "draw_elements");
    // Three entries before the last generate call, so it is the previous frame's. This shows that
    // trimming left no gap between frames.
    EXPECT_EQ(log[log.size() - 5].args.at(1), 998u);
}
