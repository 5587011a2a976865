#pragma once

// Seeded random commands of the comment, bookmark, link, field, caption,
// note, table of contents and section families, aimed at the state as it
// is: real paragraphs, comments, notes, bookmarks and sections, with about
// one in eight asking for something out of range so refusals are mixed in.

#include "fennory/write/doc_state.hpp"
#include "fennory/write/write_command.hpp"

#include <random>

namespace fennory::write::fixtures {

class RandomMarksCommands {
public:
    explicit RandomMarksCommands(std::uint64_t seed) : random_(seed) {}

    WriteCommand operator()(DocState& state);

private:
    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
    }

    std::mt19937_64 random_;
};

} // namespace fennory::write::fixtures
