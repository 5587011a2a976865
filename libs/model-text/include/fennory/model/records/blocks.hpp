#pragma once

// Blocks of a story: paragraphs, tables (rows of cells that hold block lists
// of their own, nesting to any depth) and tables of contents. Paragraphs,
// tables, rows, cells, tables of contents and drawings draw their ids from
// one space per document.

#include "fennory/model/records/boxed_list.hpp"
#include "fennory/model/records/inlines.hpp"
#include "fennory/model/records/properties.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace fennory::model {

struct Block;

// Every story and every list of blocks in a cell, note, comment or text box.
using BlockList = BoxedList<Block>;

struct Paragraph {
    std::uint64_t id = 0;
    ParagraphProperties props{};
    std::vector<Inline> inlines{};
    // Derived for display only; the model neither reads nor maintains it.
    OptionalBox<std::string> listLabel{};

    bool operator==(const Paragraph&) const = default;
};

enum class VerticalMerge : std::uint8_t { restart, continue_ };

struct TableCell {
    std::uint64_t id = 0;
    CellProperties props{};
    // Grid columns covered; 0 counts as 1.
    std::uint16_t gridSpan = 1;
    std::optional<VerticalMerge> vMerge{};
    BlockList blocks{};

    bool operator==(const TableCell&) const;
};

struct TableRow {
    std::uint64_t id = 0;
    RowProperties props{};
    std::vector<TableCell> cells{};

    bool operator==(const TableRow&) const = default;
};

struct Table {
    std::uint64_t id = 0;
    TableProperties props{};
    std::vector<TableRow> rows{};

    bool operator==(const Table&) const = default;
};

struct TocEntry {
    std::string text{};
    std::uint8_t level = 0;
    std::optional<std::uint32_t> page{};
    // Block id of the paragraph the entry points to.
    std::uint64_t target = 0;

    bool operator==(const TocEntry&) const = default;
};

struct TocStyleLevel {
    // Paragraph style name.
    std::string style{};
    std::uint8_t level = 0;

    bool operator==(const TocStyleLevel&) const = default;
};

struct TocSwitches {
    // Headings are not collected by the level range.
    bool noHeadings = false;
    bool noLinks = false;
    bool noHideWeb = false;
    bool noOutlineLevels = false;
    // Levels (from, to) whose entries show no page number.
    std::optional<std::pair<std::uint8_t, std::uint8_t>> omitPages{};
    std::vector<TocStyleLevel> styles{};

    bool operator==(const TocSwitches&) const = default;
};

// A table of contents, or of figures when it has a caption label.
struct Toc {
    std::uint64_t id = 0;
    // Heading levels collected, 1 = the top level.
    std::uint8_t fromLevel = 1;
    std::uint8_t toLevel = 1;
    std::optional<std::string> title{};
    std::vector<TocEntry> entries{};
    std::optional<std::string> caption{};
    TocSwitches switches{};

    bool operator==(const Toc&) const = default;
};

struct Block : std::variant<Paragraph, Table, Toc> {
    using variant::variant;

    // Out of line and not defaulted: blocks hold drawings that hold blocks,
    // and clang 16 crashes working out a defaulted comparison through that.
    bool operator==(const Block&) const;
};

// The id of the paragraph, table or table of contents.
std::uint64_t block_id(const Block& block);

} // namespace fennory::model

// A drawing holds blocks, and every block list may hold drawings: the two
// headers complete each other.
#include "fennory/model/records/drawing.hpp"
