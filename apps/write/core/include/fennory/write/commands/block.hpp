#pragma once

// New blocks as the page proposes them, and the commands that insert,
// delete and replace blocks. Ids of new blocks are signed: a negative id is
// temporary and is exchanged for a fresh one (reported in the patch's id
// map), a non-negative id is taken as it is. New cells hold new blocks of
// their own, so tables nest as deep as the request's JSON does.

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fennory::write {

struct NewCell;

struct NewParagraph {
    std::int64_t id = 0;
    model::ParagraphProperties props{};
    std::vector<model::Inline> inlines{};

    bool operator==(const NewParagraph&) const = default;
};

struct NewRow {
    std::int64_t id = 0;
    model::RowProperties props{};
    // No default member initialiser: clang would need NewCell complete here.
    std::vector<NewCell> cells;

    bool operator==(const NewRow&) const = default;
};

struct NewTable {
    std::int64_t id = 0;
    model::TableProperties props{};
    std::vector<NewRow> rows{};

    bool operator==(const NewTable&) const = default;
};

struct NewToc {
    std::int64_t id = 0;
    std::uint8_t fromLevel = 0;
    std::uint8_t toLevel = 0;
    std::optional<std::string> title{};
    std::vector<model::TocEntry> entries{};
    std::optional<std::string> caption{};
    model::TocSwitches switches{};

    bool operator==(const NewToc&) const = default;
};

// The kinds in their order: "paragraph", "table", "toc".
using NewBlock = std::variant<NewParagraph, NewTable, NewToc>;

struct NewCell {
    std::int64_t id = 0;
    model::CellProperties props{};
    std::uint16_t gridSpan = 1;
    std::optional<model::VerticalMerge> vMerge{};
    std::vector<NewBlock> blocks{};

    bool operator==(const NewCell&) const = default;
};

// Into container `parent` (a table cell or a drawing's text box; the body
// when none), right after its direct child `after`, or at its start.
struct InsertBlocks {
    std::optional<std::uint64_t> after{};
    std::optional<std::uint64_t> parent{};
    std::vector<NewBlock> blocks{};

    bool operator==(const InsertBlocks&) const = default;
};

struct DeleteBlocks {
    std::vector<std::uint64_t> ids{};

    bool operator==(const DeleteBlocks&) const = default;
};

// `ids` are consecutive siblings.
struct ReplaceBlocks {
    std::vector<std::uint64_t> ids{};
    std::vector<NewBlock> blocks{};

    bool operator==(const ReplaceBlocks&) const = default;
};

} // namespace fennory::write
