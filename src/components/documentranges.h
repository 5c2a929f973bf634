#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Runs and paragraphs of a rich text document are ranges (start, length) over its text.
namespace DocumentRanges {

// Index of the item that covers each code unit of a text of `size` units, -1 for none;
// a later item wins where ranges overlap.
template<typename Item>
std::vector<int> coverage(const std::vector<Item> &items, std::size_t size)
{
    std::vector<int> result(size, -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t start = std::min(items[i].start, size);
        const std::size_t end = start + std::min(items[i].length, size - start);
        std::fill(result.begin() + std::ptrdiff_t(start), result.begin() + std::ptrdiff_t(end), int(i));
    }
    return result;
}

// Follows a text edit that replaced `removed` units at `start` by `inserted` units. The
// new units join the item of the first unit they replace; inserted at a caret, they
// join the item before them (or, with preferFollowing, the one after them), as typed
// text takes on its neighbour's format.
template<typename Item>
void splice(std::vector<Item> &items, std::size_t oldSize, std::size_t start, std::size_t removed,
            std::size_t inserted, bool preferFollowing)
{
    if (items.empty())
        return;
    std::vector<int> at = coverage(items, oldSize);
    start = std::min(start, oldSize);
    removed = std::min(removed, oldSize - start);
    const int before = start > 0 ? at[start - 1] : -1;
    const int after = start + removed < oldSize ? at[start + removed] : -1;
    int owner = preferFollowing ? after : before;
    if (owner < 0)
        owner = preferFollowing ? before : after;
    if (removed > 0)
        owner = at[start];
    at.erase(at.begin() + std::ptrdiff_t(start), at.begin() + std::ptrdiff_t(start + removed));
    at.insert(at.begin() + std::ptrdiff_t(start), inserted, owner);

    std::vector<Item> result;
    for (std::size_t pos = 0; pos < at.size();) {
        std::size_t end = pos + 1;
        while (end < at.size() && at[end] == at[pos])
            ++end;
        if (at[pos] >= 0) {
            Item item = items[std::size_t(at[pos])];
            item.start = pos;
            item.length = end - pos;
            result.push_back(item);
        }
        pos = end;
    }
    items = std::move(result);
}

} // namespace DocumentRanges
