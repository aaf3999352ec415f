#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/panel_host.h"

// The folder the tests run from; modules and fixtures are built beside it.
std::string test_folder();
std::string fixture_path(const std::string& module);  // fixtures\<module>.gau
std::string module_path(const std::string& module);   // <module>.gau beside the tests

// The names in a folder, hidden ones too, in sorted order.
std::vector<std::string> files_in(const std::string& folder);
// A file's bytes, read while others may write it; none when it cannot be
// opened.
std::vector<std::uint8_t> file_bytes(const std::string& path);

std::uint32_t address_of(const void* pointer);

// "Courier New" as the host makes a text field's font: unsmoothed, any
// character set. The caller deletes it.
HFONT courier_new(int height, int weight);

// The services a log holds, by name, in call order.
std::vector<std::string> service_names(const std::vector<panelhost::ServiceCall>& log);

// Runs each test with a panel host of its own.
class HostTest : public ::testing::Test {
protected:
    panelhost::PanelHost host;

    panelhost::Gauge& load_fixture(const std::string& name = "FixtureGauge") { return host.load(fixture_path(name)); }
};

// Runs a program of the test folder to its end, its output and errors
// captured together. The arguments are a command line in UTF-8.
struct ProgramRun {
    unsigned long exit_code = 0;
    std::string output;
};
ProgramRun run_program(const std::string& program, const std::string& arguments);
