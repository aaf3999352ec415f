// A fault in a module's code is that gauge's fault: the host names the
// gauge, the routine or callback and the faulting address, calls the gauge
// no more, and goes on with the others.
#include <windows.h>

#include <memory>
#include <new>
#include <vector>

#include "last_chance/run_state.h"
#include "simulator/protected_call.h"
#include "simulator/running_gauge.h"
#include "simulator/x87_control.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr int icon_var = 501, standalone_var = 503;

enum class Step { start, update, click };

struct FaultCase {
    const char* name;
    int variable;
    double value;  // set before the gauge starts
    Step faults_in;
    std::string routine;
    std::string exception;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const FaultCase fault_cases[] = {
    {"Install", standalone_var, 4, Step::start, "install", "0xc0000005 (access violation writing 0x00000000)"},
    {"Update", standalone_var, 1, Step::update, "update", "0xc0000005 (access violation writing 0x00000000)"},
    {"UpdateIllegalInstruction", standalone_var, 2, Step::update, "update", "0xc000001d (illegal instruction)"},
    {"UpdateStackOverflow", standalone_var, 6, Step::update, "update", "0xc00000fd (stack overflow)"},
    {"SliderCallback",
     standalone_var,
     3,
     Step::update,
     "x value callback of element root.next_list[2]",
     "0xc0000005 (access violation writing 0x00000000)"},
    {"IconCallback",
     icon_var,
     1000,
     Step::update,
     "value callback of element root.next_list[1]",
     "0xc0000094 (integer division by zero)"},
    {"MouseCallback",
     standalone_var,
     5,
     Step::click,
     "mouse callback of mouse list record 4",
     "0xc0000005 (access violation writing 0x00000000)"},
};

class ModuleFaults : public HostTest, public ::testing::WithParamInterface<FaultCase> {};

// Runs the gauge up to the case's step; returns the step that raised and
// its message.
std::pair<Step, std::string> run_until_fault(Gauge& gauge)
{
    Step step = Step::start;
    try {
        gauge.start();
        step = Step::update;
        gauge.update();
        step = Step::click;
        gauge.click(17, 18);
    } catch (const HostError& error) {
        return {step, error.what()};
    }
    return {step, ""};
}

}  // namespace

TEST_P(ModuleFaults, BecomeTheGaugesErrorNamingRoutineAndAddress)
{
    const FaultCase& c = GetParam();
    host.module_x87 = {.precision = X87Precision::single};
    const unsigned short control_word = x87_control_word();
    host.set_variable(c.variable, c.value);
    Gauge& gauge = load_fixture("FixtureFaulting");

    const auto [step, message] = run_until_fault(gauge);
    ASSERT_FALSE(message.empty()) << "no fault reported";
    EXPECT_EQ(step, c.faults_in) << message;
    const std::string prefix = "FixtureFaulting.gau: " + c.routine + ": the module's code faulted at 0x";
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_NE(message.find("(FixtureFaulting.gau + 0x"), std::string::npos) << message;
    EXPECT_NE(message.find("exception " + c.exception), std::string::npos) << message;

    // The host's own state is as it was before the module ran.
    EXPECT_EQ(x87_control_word(), control_word);
    EXPECT_EQ(RunningGauge::current(), nullptr);
    EXPECT_STREQ(RunningGauge::context(), "");

    // The gauge is called no more: its routines and callbacks report the
    // same fault without running.
    host.clear_log();
    for (auto routine : {&Gauge::update, &Gauge::draw, &Gauge::kill}) {
        try {
            (gauge.*routine)();
            ADD_FAILURE() << "a routine of the faulted gauge ran";
        } catch (const HostError& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
    try {
        gauge.click(17, 18);  // raises, or finds no registered list
    } catch (const HostError& error) {
        EXPECT_EQ(error.what(), message);
    }
    EXPECT_TRUE(host.log().empty());
    EXPECT_TRUE(host.key_events().empty());
}

INSTANTIATE_TEST_SUITE_P(Fixture, ModuleFaults, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A flag left raised where the module's word unmasks it would fault at the
// simulator's next x87 instruction: the module's fault. Under a word that
// masks it, the same code is none.
TEST_F(HostTest, AnX87FlagLeftRaisedIsAFaultWhereTheWordUnmasksIt)
{
    host.set_variable(standalone_var, 13);
    Gauge& gauge = load_fixture("FixtureFaulting");
    gauge.start();
    EXPECT_NO_THROW(gauge.update());
    host.module_x87 = {.exceptions_unmasked = true};
    try {
        gauge.update();
        ADD_FAILURE() << "no fault reported";
    } catch (const HostError& error) {
        EXPECT_STREQ(error.what(),
                     "FixtureFaulting.gau: update: the module's code returned with the x87 exception flags division "
                     "by zero raised, which the control word it ran with (0x00000372) unmasks: the caller's next "
                     "x87 instruction would fault");
    }
}

TEST_F(HostTest, OtherGaugesGoOnAfterOneFaults)
{
    Gauge& healthy = load_fixture("FixtureGauge");
    Gauge& faulty = load_fixture("FixtureFaulting");
    healthy.start();
    faulty.start();
    host.set_variable(standalone_var, 1);
    EXPECT_THROW(faulty.update(), HostError);

    host.set_variable(icon_var, 1);
    healthy.frame();
    EXPECT_EQ(healthy.element("root.next_list[1]")->shown, 1.0);
    healthy.click(17, 18);
    EXPECT_FALSE(host.key_events().empty());
    healthy.kill();
}

// A fault in the host's own code is no fault of the module's: the exception
// frame leaves it to the process's last-chance handler, which ends the
// program with its status and names the gauge whose code was running. The
// test runs itself as a child that crashes on purpose, many times over.
TEST(HostCrash, EndsTheProgramNamingTheRunningGauge)
{
    if (GetEnvironmentVariableA("HOST_CRASH_ON_PURPOSE", nullptr, 0) != 0) {
        PanelHost host;
        Gauge& gauge = host.load(fixture_path("FixtureGauge"));
        const Routine routine("value callback of element root.next_list[0]");
        RunningGauge running(&gauge, gauge.module_name(), routine);
        auto crash = [] {
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
        };
        Fault fault;
        call_protected(crash, fault);
        ADD_FAILURE() << "the host's fault was taken for the module's";
        return;
    }
    SetEnvironmentVariableA("HOST_CRASH_ON_PURPOSE", "1");
    for (int run = 0; run < 20; ++run) {
        const ProgramRun child =
            run_program("host_tests", "--gtest_filter=HostCrash.EndsTheProgramNamingTheRunningGauge");
        EXPECT_EQ(child.exit_code, 3u) << "run " << run << ": " << child.output;
        EXPECT_NE(child.output.find("host_tests: crashed: exception 0xc0000005 at 0x"), std::string::npos)
            << "run " << run << ": " << child.output;
        EXPECT_NE(child.output.find(" (in FixtureGauge.gau, value callback of element root.next_list[0])"),
                  std::string::npos)
            << "run " << run << ": " << child.output;
        if (HasFailure()) break;
    }
    SetEnvironmentVariableA("HOST_CRASH_ON_PURPOSE", nullptr);
}

TEST(CallTimeLimit, OverdueOnlyOnceTheLimitHasPassed)
{
    const struct {
        unsigned long now, began;
        bool overdue;
    } cases[] = {
        {1000, 0, false},         // no module code runs
        {1000, 1001, false},      // started in this millisecond, its mark bit a tick ahead
        {1000, 1, false},         // just under the limit
        {1001, 1, true},          // at the limit
        {999, 0xFFFFFC19, true},  // the tick count wrapped since the call began
        {20, 0xFFFFFFF1, false},  // wrapped, well within the limit
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunningGauge::overdue(c.now, c.began, 1000), c.overdue) << c.now << " " << c.began;
}

// What a supervisor reads of the run: the innermost call, the outer one
// again once the inner one is abandoned by a fault (its guard never ends),
// calls nested deeper than the table holds sharing its last entry, and
// the last outermost call after it returned.
TEST(RunState, NamesTheInnermostCallAtEveryDepth)
{
    const last_chance::RunState& state = last_chance::run_state();
    constexpr int entries = int(sizeof state.calls / sizeof state.calls[0]);
    const std::string outer_module = "Outer.gau", inner_module = "Inner.gau";
    ASSERT_EQ(state.depth, 0);
    {
        const Routine update("update");
        RunningGauge outer(nullptr, outer_module, update);
        EXPECT_EQ(state.depth, 1);
        alignas(RunningGauge) unsigned char abandoned[sizeof(RunningGauge)];
        const std::string element = "root.next_list[2]";
        const Routine callback("value callback", "element", element);
        new (abandoned) RunningGauge(nullptr, inner_module, callback);
        EXPECT_EQ(state.depth, 2);
        EXPECT_STREQ(last_chance::call_entry(state, 1).module, "Inner.gau");
        EXPECT_STREQ(last_chance::call_entry(state, 1).routine, "value callback of element root.next_list[2]");
        outer.reinstate();
        EXPECT_EQ(state.depth, 1);
        EXPECT_STREQ(last_chance::call_entry(state, 0).module, "Outer.gau");

        std::vector<Routine> callbacks;
        for (int i = 1; i <= entries + 2; ++i) callbacks.emplace_back("mouse callback", "record", i);
        std::vector<std::unique_ptr<RunningGauge>> nested;
        for (const Routine& callback : callbacks)
            nested.push_back(std::make_unique<RunningGauge>(nullptr, inner_module, callback));
        EXPECT_EQ(state.depth, entries + 3);
        EXPECT_STREQ(last_chance::call_entry(state, entries - 1).routine, "mouse callback of record 10");
        while (!nested.empty()) nested.pop_back();
        EXPECT_EQ(state.depth, 1);
    }
    EXPECT_EQ(state.depth, 0);
    EXPECT_STREQ(last_chance::call_entry(state, 0).module, "Outer.gau");
    EXPECT_STREQ(last_chance::call_entry(state, 0).routine, "update");
}

// A name kept by what is called is written into the block once and named
// by its entry after; when its keeper goes, the block still names the last
// call. With every entry taken, a call writes its name itself.
TEST(RunState, AKeptNameOutlivesItsKeeper)
{
    const last_chance::RunState& state = last_chance::run_state();
    const std::string module = "Kept.gau";
    auto kept = std::make_unique<CallName>();
    for (int call = 0; call < 2; ++call) {
        const Routine update("update", kept.get());
        RunningGauge running(nullptr, module, update);
        EXPECT_NE(state.named[0], 0);
        EXPECT_STREQ(last_chance::call_entry(state, 0).routine, "update");
    }
    kept.reset();
    EXPECT_EQ(state.named[0], 0);
    EXPECT_STREQ(last_chance::call_entry(state, 0).module, "Kept.gau");
    EXPECT_STREQ(last_chance::call_entry(state, 0).routine, "update");

    constexpr std::size_t entries = sizeof state.names / sizeof state.names[0];
    std::vector<std::unique_ptr<CallName>> names;
    for (std::size_t i = 0; i <= entries; ++i) {
        names.push_back(std::make_unique<CallName>());
        const Routine callback("value callback", "element", int(i), names.back().get());
        RunningGauge running(nullptr, module, callback);
        EXPECT_STREQ(last_chance::call_entry(state, 0).routine,
                     ("value callback of element " + std::to_string(i)).c_str());
        if (state.named[0] == 0) break;
    }
    EXPECT_EQ(state.named[0], 0) << "a call past the last free entry names itself";
}
