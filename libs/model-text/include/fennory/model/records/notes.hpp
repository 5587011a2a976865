#pragma once

// Footnotes and endnotes with their separators, comments and their authors.

#include "fennory/model/records/blocks.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace fennory::model {

// Footnotes and endnotes share one id space; the note's reference mark is a
// NoteRef inline with the same id.
struct Note {
    std::uint32_t id = 0;
    NoteKind kind = NoteKind::foot;
    BlockList blocks{};

    bool operator==(const Note&) const = default;
};

// The ordinary separator line.
struct LineSeparator {
    bool operator==(const LineSeparator&) const = default;
};
struct TextSeparator {
    std::string text{};
    bool operator==(const TextSeparator&) const = default;
};
using NoteSeparator = std::variant<LineSeparator, TextSeparator>;

struct NoteSeparators {
    NoteSeparator footnote = LineSeparator{};
    NoteSeparator footnoteContinuation = LineSeparator{};
    NoteSeparator endnote = LineSeparator{};
    NoteSeparator endnoteContinuation = LineSeparator{};

    bool operator==(const NoteSeparators&) const = default;
};

// True when all four separators are lines.
bool note_separators_is_empty(const NoteSeparators& separators);

struct Comment {
    // Carried by the commentStart and commentEnd marks.
    std::uint32_t id = 0;
    std::string author{};
    std::string initials{};
    // A date-time text.
    std::optional<std::string> date{};
    BlockList content{};
    // The comment this one answers.
    std::optional<std::uint32_t> parent{};
    bool resolved = false;

    bool operator==(const Comment&) const = default;
};

// An author of comments with the identity stored for it.
struct Person {
    std::string author{};
    std::optional<std::string> providerId{};
    std::optional<std::string> userId{};

    bool operator==(const Person&) const = default;
};

// Removes every comment whose thread (its parent's id for a reply, else its
// own id) is in `threads`; the rest keep their order.
void remove_comment_threads(std::vector<Comment>& comments,
                            const std::unordered_set<std::uint32_t>& threads);

} // namespace fennory::model
