#pragma once

// Commands that split, join and format whole paragraphs.

#include <cstdint>
#include <fennory/model.hpp>
#include <vector>

namespace fennory::write {

// The paragraph from `offset` on becomes a new paragraph after `block`;
// a negative `newId` is temporary and exchanged for a fresh id.
struct SplitParagraph {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::int64_t newId = 0;

    bool operator==(const SplitParagraph&) const = default;
};

struct JoinWithPrevious {
    std::uint64_t block = 0;

    bool operator==(const JoinWithPrevious&) const = default;
};

struct SetParagraphProps {
    std::vector<std::uint64_t> blocks{};
    model::Box<model::ParagraphProperties> patch{};

    bool operator==(const SetParagraphProps&) const = default;
};

} // namespace fennory::write
