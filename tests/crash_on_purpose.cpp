// Tests that crash on purpose, each in a way a faulty gauge or test could.
// Not part of the suite's test list: CTest runs each one alone, many times,
// and expects the crash line and status 3 every time.
#include <windows.h>

#include <gtest/gtest.h>

#include "last_chance/last_chance.h"

namespace {

int* volatile nowhere = nullptr;

int volatile bottom = 0;

int recurse(int depth)
{
    volatile char frame[256];
    frame[0] = char(depth);
    if (bottom) return 0;
    return recurse(depth + 1) + frame[0];
}

}  // namespace

TEST(CrashOnPurpose, null_write) { *nowhere = 1; }

TEST(CrashOnPurpose, stack_overflow) { EXPECT_NE(recurse(0), 0); }

TEST(CrashOnPurpose, illegal_instruction) { __builtin_trap(); }

TEST(CrashOnPurpose, raised_exception) { RaiseException(0xE0C0FFEE, 0, 0, nullptr); }

TEST(CrashOnPurpose, with_context)
{
    last_chance::set_context([]() -> const char* { return "drawing gauge Demo"; });
    *nowhere = 1;
}

TEST(CrashOnPurpose, context_that_faults)
{
    last_chance::set_context([]() -> const char* { return reinterpret_cast<const char*>(*nowhere); });
    *nowhere = 1;
}
