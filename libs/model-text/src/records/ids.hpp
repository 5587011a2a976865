#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace fennory::model {

// One more than the largest used id (`floor` when none is used or the next
// is below it); once the largest id is the top of the range, the smallest
// unused id from `floor`, so that ids never wrap. None when all are taken.
inline std::optional<std::uint32_t> next_free_id(std::vector<std::uint32_t> used,
                                                 std::uint32_t floor) {
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    const auto largest = std::ranges::max_element(used);
    if (largest == used.end()) return floor;
    if (*largest < top) return std::max(*largest + 1, floor);
    std::ranges::sort(used);
    std::uint32_t candidate = floor;
    for (const std::uint32_t id : used) {
        if (id < candidate) continue;
        if (id > candidate) return candidate;
        if (candidate == top) return std::nullopt;
        ++candidate;
    }
    return candidate;
}

// next_free_id over the `id` members of a list of records.
template <class Records>
std::optional<std::uint32_t> next_free_record_id(const Records& records, std::uint32_t floor) {
    std::vector<std::uint32_t> used;
    used.reserve(records.size());
    for (const auto& record : records)
        used.push_back(record.id);
    return next_free_id(std::move(used), floor);
}

} // namespace fennory::model
