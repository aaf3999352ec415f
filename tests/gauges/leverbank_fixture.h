// The quadrant as the simulator runs it: loaded and started, for the tests
// of its records, its drags and its drawing.
#pragma once

#include <string>

#include "leverbank_expected.h"
#include "test_support.h"

namespace leverbank_test {

using namespace expected::leverbank;

class LeverBankTest : public HostTest {
protected:
    panelhost::Gauge* gauge = nullptr;

    void SetUp() override
    {
        gauge = &host.load(module_path("LeverBank"));
        gauge->start();
        host.clear_log();
    }
};

}  // namespace leverbank_test
