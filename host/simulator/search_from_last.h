// A search of a list that the same callers go through in the same order
// every frame (a module looks its records up that way): it starts after
// the item found last, so that each is found at once.
#pragma once

#include <cstddef>
#include <vector>

namespace panelhost {

// The index of the first item from the one after last on, round the end,
// that matches; last moves to it. count when none does.
template <typename Item, typename Matches>
std::size_t search_from_last(const std::vector<Item>& items, std::size_t& last, Matches matches)
{
    const std::size_t count = items.size();
    if (last >= count) last = 0;  // the list has shrunk since
    // last + 1 + n stays below twice count: a subtraction wraps it, where
    // a remainder would cost a division each step.
    for (std::size_t n = 0; n < count; ++n) {
        std::size_t i = last + 1 + n;
        if (i >= count) i -= count;
        if (matches(items[i])) return last = i;
    }
    return count;
}

}  // namespace panelhost
