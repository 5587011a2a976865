#pragma once

// Commands on tables: structure (rows, columns, merging, splitting,
// joining), properties, fitting and conversion from and to text. Rows and
// columns are given by index, tables and cells by block id.
//
// `newIds` lists the ids the new blocks take, in a fixed order: empty, or
// exactly one of the counts the handler accepts; the ids it leaves out come
// from the document's id counter.
//   insertTable:    the table; its rows; its cells row by row; then each
//                   cell's paragraph (1 + rows + rows*cols or
//                   1 + rows + 2*rows*cols ids)
//   insertTableRow: the row; its cells; then their paragraphs
//   insertTableCol: each row's new cell; then their paragraphs
//   splitTable:     the paragraph between the tables; the second table

#include <cstdint>
#include <fennory/model.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace fennory::write {

struct InsertTable {
    std::optional<std::uint64_t> after{};
    std::optional<std::uint64_t> parent{};
    std::uint32_t rows = 0;
    std::uint32_t cols = 0;
    std::vector<std::int64_t> newIds{};

    bool operator==(const InsertTable&) const = default;
};

struct InsertTableRow {
    std::uint64_t table = 0;
    std::uint32_t at = 0;
    std::vector<std::int64_t> newIds{};

    bool operator==(const InsertTableRow&) const = default;
};

struct DeleteTableRow {
    std::uint64_t table = 0;
    std::uint32_t at = 0;

    bool operator==(const DeleteTableRow&) const = default;
};

struct InsertTableCol {
    std::uint64_t table = 0;
    std::uint32_t at = 0;
    std::vector<std::int64_t> newIds{};

    bool operator==(const InsertTableCol&) const = default;
};

struct DeleteTableCol {
    std::uint64_t table = 0;
    std::uint32_t at = 0;

    bool operator==(const DeleteTableCol&) const = default;
};

struct SetCellProps {
    std::vector<std::uint64_t> cells{};
    model::Box<model::CellProperties> patch{};

    bool operator==(const SetCellProps&) const = default;
};

// An absent member of `patch` keeps the table's value.
struct SetTableProps {
    std::uint64_t table = 0;
    model::Box<model::TableProperties> patch{};

    bool operator==(const SetTableProps&) const = default;
};

struct SetRowProps {
    std::uint64_t table = 0;
    std::vector<std::uint32_t> rows{};
    std::optional<bool> header{};
    std::optional<model::RowHeight> height{};
    std::optional<bool> cantSplit{};

    bool operator==(const SetRowProps&) const = default;
};

// Rows `top`..`bottom`, columns `left`..`right`, both ends included.
struct MergeCells {
    std::uint64_t table = 0;
    std::uint32_t top = 0;
    std::uint32_t left = 0;
    std::uint32_t bottom = 0;
    std::uint32_t right = 0;

    bool operator==(const MergeCells&) const = default;
};

// The cell at `row`, `col` becomes `rows` x `cols` cells.
struct SplitCell {
    std::uint64_t table = 0;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::uint32_t rows = 0;
    std::uint32_t cols = 0;

    bool operator==(const SplitCell&) const = default;
};

// Before row `at`.
struct SplitTable {
    std::uint64_t table = 0;
    std::uint32_t at = 0;
    std::vector<std::int64_t> newIds{};

    bool operator==(const SplitTable&) const = default;
};

// The empty paragraph between two tables.
struct MergeTables {
    std::uint64_t paragraph = 0;

    bool operator==(const MergeTables&) const = default;
};

struct TabSeparator {
    bool operator==(const TabSeparator&) const = default;
};
struct CommaSeparator {
    bool operator==(const CommaSeparator&) const = default;
};
struct ParagraphSeparator {
    bool operator==(const ParagraphSeparator&) const = default;
};
struct OtherSeparator {
    std::string text{};
    bool operator==(const OtherSeparator&) const = default;
};
// The kinds in their order: "tab", "comma", "paragraph", "other".
using TextSeparator =
    std::variant<TabSeparator, CommaSeparator, ParagraphSeparator, OtherSeparator>;

struct ConvertTextToTable {
    std::vector<std::uint64_t> blocks{};
    TextSeparator separator{};
    std::optional<std::uint32_t> cols{};

    bool operator==(const ConvertTextToTable&) const = default;
};

struct ConvertTableToText {
    std::uint64_t table = 0;
    TextSeparator separator{};

    bool operator==(const ConvertTableToText&) const = default;
};

enum class AutoFitMode : std::uint8_t { contents, window, fixed };

struct AutoFitTable {
    std::uint64_t table = 0;
    AutoFitMode mode = AutoFitMode::contents;
    // Column widths in twips, for `fixed`.
    std::vector<std::int32_t> colWidths{};

    bool operator==(const AutoFitTable&) const = default;
};

// No position: the table goes in line with the text.
struct SetTableWrap {
    std::uint64_t table = 0;
    std::optional<model::TablePosition> floating{};

    bool operator==(const SetTableWrap&) const = default;
};

} // namespace fennory::write
