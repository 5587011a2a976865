#pragma once

// Hyperlinks over a range of one paragraph.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>

namespace fennory::write {

// `text`, when given, replaces the range's text.
struct SetHyperlink {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    model::Hyperlink link{};
    std::optional<std::string> text{};

    bool operator==(const SetHyperlink&) const = default;
};

struct RemoveHyperlink {
    std::uint64_t block = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 0;

    bool operator==(const RemoveHyperlink&) const = default;
};

} // namespace fennory::write
