// The test environment itself: the face that text fields name, "Courier
// New", must come out as a fixed-pitch font under Wine, or the texts of the
// monitor would not line up in their boxes.
#include <windows.h>

#include <gtest/gtest.h>

#include "test_support.h"

TEST(FontEnvironment, CourierNewIsDrawnInAFixedPitchFace)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HFONT font = courier_new(16, FW_NORMAL);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    SIZE narrow{}, wide{};
    GetTextExtentPoint32A(dc, "iiiiiiiiii", 10, &narrow);
    GetTextExtentPoint32A(dc, "WWWWWWWWWW", 10, &wide);
    // The flag is named backwards: set means a variable pitch.
    EXPECT_EQ(metrics.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(narrow.cx, wide.cx);
    EXPECT_GT(narrow.cx, 0);
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}
