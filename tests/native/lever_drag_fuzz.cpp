// The lever quadrant's drags at any pointer position, for any background
// height the host reports: each drag sends its lever's key event once with
// (height - y) * 16383 / height truncated and held within 0 .. 16383, and
// nothing when the height is not positive.
//
// Input: pairs of 32-bit height and y (x follows y and is ignored by the
// module); every drag area is dragged with each pair.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "identifiers.h"
#include "native_host.h"

using namespace gaugekit;

namespace {

std::int32_t expected_value(std::int32_t height, std::int32_t y)
{
    const std::int64_t value = (std::int64_t(height) - y) * 16383 / height;
    return std::int32_t(value < 0 ? 0 : value > 16383 ? 16383 : value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (nativehost::install_gauge(190, 68), true);
    (void)installed;
    nativehost::Captured& host = nativehost::captured();
    for (; size >= 12; data += 12, size -= 12) {
        std::int32_t height;
        MousePosition position;
        std::memcpy(&height, data, 4);
        std::memcpy(&position.y, data + 4, 4);
        std::memcpy(&position.x, data + 8, 4);
        host.mouse_list_size->height = height;
        for (MouseRect* rect = host.mouse_list; rect->kind != mouse_end_of_list; ++rect) {
            if (rect->kind != mouse_child || !rect->callback) continue;
            host.key_events.clear();
            MousePosition given = position;
            rect->callback(&given, mouse_bits::drag);
            const std::size_t wanted = height > 0 ? 1 : 0;
            if (host.key_events.size() != wanted) {
                std::fprintf(stderr, "height %d: %zu key events\n", height, host.key_events.size());
                std::abort();
            }
            if (wanted && std::int32_t(host.key_events[0].second) != expected_value(height, position.y)) {
                std::fprintf(stderr,
                             "height %d y %d: sent %u, not %d\n",
                             height,
                             position.y,
                             host.key_events[0].second,
                             expected_value(height, position.y));
                std::abort();
            }
        }
    }
    return 0;
}
