/*
 * Plain values that carry note requests and check nothing themselves; a new note is placed by
 * block id and offset, an existing one is named by its 32-bit note id.
 */
#pragma once

// Footnotes and endnotes, and their separators.

#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/write/commands/block.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::write {

struct InsertFootnote {
    std::uint64_t block = 0;
    std::uint32_t offset = 0;
    std::string text{};
    // Endnotes use this command too, despite its name.
    model::NoteKind kind = model::NoteKind::foot;

    bool operator==(const InsertFootnote&) const = default;
};

struct DeleteFootnote {
    std::uint32_t id = 0;

    bool operator==(const DeleteFootnote&) const = default;
};

struct ReplaceNote {
    std::uint32_t id = 0;
    std::vector<NewBlock> blocks{};

    bool operator==(const ReplaceNote&) const = default;
};

// No ids: every note.
struct ConvertNotes {
    // An optional holding an empty list is not none and compares unequal to it.
    std::optional<std::vector<std::uint32_t>> ids{};
    model::NoteKind to = model::NoteKind::foot;

    bool operator==(const ConvertNotes&) const = default;
};

struct SetNoteSeparators {
    model::NoteSeparators separators{};

    bool operator==(const SetNoteSeparators&) const = default;
};

} // namespace fennory::write
