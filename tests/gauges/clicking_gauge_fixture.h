// A gauge that clicks, as the simulator runs it: loaded, with the tests'
// fake sound device patched into the module before it starts, the start-up
// calls cleared, and every use of a released sound object caught at the end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fake_sound.h"
#include "test_support.h"

class ClickingGaugeTest : public HostTest {
protected:
    explicit ClickingGaugeTest(const char* module) : module_(module) {}

    panelhost::Gauge* gauge = nullptr;
    std::unique_ptr<FakeSound> sound;

    void SetUp() override
    {
        gauge = &host.load(module_path(module_));
        sound = std::make_unique<FakeSound>(gauge->module_handle());
        ASSERT_TRUE(sound->installed());
        gauge->start();
        host.clear_log();
        sound->calls.clear();
    }

    void TearDown() override { EXPECT_EQ(sound->misuses, std::vector<std::string>{}); }

    int clicks_heard() const { return sound->count("play 0 0 0"); }

private:
    const char* module_;
};
