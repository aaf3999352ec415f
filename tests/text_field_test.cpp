// The host's side of a text field: the buffer it hands the module is
// exactly the agreed size, a module that writes past it or leaves no NUL in
// it is reported by gauge and element, and the text is drawn in its box.
#include "identifiers.h"
#include "test_support.h"

using namespace panelhost;

namespace {

constexpr std::int32_t how_variable = 504;
constexpr const char* text_path = "root.next_list[3]";

std::string error_of_writing(double how)
{
    PanelHost host;
    Gauge& gauge = host.load(fixture_path("FixtureTextField"));
    gauge.start();
    host.set_variable(how_variable, how);
    try {
        gauge.update();
    } catch (const HostError& error) {
        EXPECT_THROW(gauge.update(), HostError) << "the gauge runs on after its fault";
        return error.what();
    }
    return "";
}

}  // namespace

TEST(TextField, AWellBehavedCallbacksTextIsKeptAndDrawnInItsBox)
{
    PanelHost host;
    Gauge& gauge = host.load(fixture_path("FixtureTextField"));
    gauge.start();
    gauge.frame();
    const HostElement* field = gauge.element(text_path);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text, "xxxxxxx");
    EXPECT_EQ(field->shown, 1.0);  // argument 0, plus 1
    const auto& record = *reinterpret_cast<const gaugekit::StringElement*>(field->record);
    EXPECT_EQ(record.text, field->text_buffer.bytes);
    EXPECT_EQ(sizeof field->text_buffer.bytes, gaugekit::text_buffer_size);

    // Green text on black, in the 40 x 12 box at (4, 4) and nowhere else.
    const Image& frame = gauge.frame_image();
    int green = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const bool in_box = x >= 4 && x < 44 && y >= 4 && y < 16;
            if (frame.at(x, y) == 0xFF00FF00u) {
                ++green;
                EXPECT_TRUE(in_box) << x << ", " << y;
            } else if (in_box) {
                EXPECT_EQ(frame.at(x, y), 0xFF000000u) << x << ", " << y;
            }
        }
    EXPECT_GT(green, 20);
}

TEST(TextField, ACallbackThatPassesTheBufferIsReported)
{
    const std::string message = error_of_writing(1);
    EXPECT_EQ(message.rfind("FixtureTextField.gau: element root.next_list[3] (string), field text: ", 0), 0u)
        << message;
    EXPECT_NE(message.find("wrote past its " + std::to_string(gaugekit::text_buffer_size) + "-byte text buffer"),
              std::string::npos)
        << message;
}

TEST(TextField, ACallbackThatLeavesNoNulIsReported)
{
    const std::string message = error_of_writing(2);
    EXPECT_NE(message.find("element root.next_list[3] (string), field text: the text callback left no NUL"),
              std::string::npos)
        << message;
}

// The host keeps a frame whose elements would be drawn as before: a change
// of the field's record alone, with the same text, must still show.
TEST(TextField, ARecordChangedAloneIsDrawnAfresh)
{
    PanelHost host;
    Gauge& gauge = host.load(fixture_path("FixtureTextField"));
    gauge.start();
    gauge.frame();
    auto& record = *reinterpret_cast<gaugekit::StringElement*>(gauge.element(text_path)->record);
    auto count = [&](std::uint32_t colour, int left) {
        const Image& frame = gauge.frame_image();
        int found = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = left; x < frame.width; ++x) found += frame.at(x, y) == colour;
        return found;
    };
    record.text_color = 0x000000FF;  // red, 0x00BBGGRR
    gauge.frame();
    EXPECT_EQ(count(0xFF00FF00u, 0), 0);
    EXPECT_GT(count(0xFFFF0000u, 0), 20);

    record.header.position.x += 10;  // the box moves right: nothing of it left of x 14
    gauge.frame();
    const int red = count(0xFFFF0000u, 0);
    EXPECT_GT(red, 20);
    EXPECT_EQ(count(0xFFFF0000u, 14), red);
}
