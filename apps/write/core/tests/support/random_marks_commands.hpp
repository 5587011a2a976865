#pragma once

// Seeded random commands of the comment, bookmark, link, field, caption,
// note, table of contents and section families, aimed at the state as it
// is: real paragraphs, comments, notes, bookmarks and sections, with about
// one in eight asking for something out of range so refusals are mixed in.

#include "fennory/write/doc_state.hpp"
#include "fennory/write/write_command.hpp"

#include <random>
#include <string>

namespace fennory::write::fixtures {

class RandomMarksCommands {
public:
    explicit RandomMarksCommands(std::uint64_t seed) : random_(seed) {}

    WriteCommand operator()(DocState& state);

private:
    RefTarget reference_target(const std::string& bookmark, std::uint32_t note,
                               std::uint64_t paragraph) {
        switch (pick(3)) {
        case 0:
            return BookmarkRef{.name = bookmark};
        case 1:
            return NoteTargetRef{.id = note};
        default:
            return ParagraphRef{.block = paragraph};
        }
    }

    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_);
    }

    std::mt19937_64 random_;
};

} // namespace fennory::write::fixtures
