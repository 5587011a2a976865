#pragma once

// The model's error value: a document snapshot that did not read, or a
// refused table operation. One kind per case with its data, so callers can
// branch on the kind; `text()` gives the message shown to the user.

#include "fennory/json/error.hpp"

#include <cstddef>
#include <string>
#include <variant>

namespace fennory::model {

struct ModelError {
    struct SnapshotJson {
        json::Error error;
        bool operator==(const SnapshotJson&) const = default;
    };
    // Merging cells.
    struct MergeOutsideTable {
        bool operator==(const MergeOutsideTable&) const = default;
    };
    struct MergeNotRectangular {
        bool operator==(const MergeNotRectangular&) const = default;
    };
    struct RowDoesNotCover {
        std::size_t row = 0;
        bool operator==(const RowDoesNotCover&) const = default;
    };
    struct MergeCutsVerticalMerge {
        bool operator==(const MergeCutsVerticalMerge&) const = default;
    };
    struct SpanTooLarge {
        bool operator==(const SpanTooLarge&) const = default;
    };
    // Splitting cells.
    struct SplitCountOutOfRange {
        bool operator==(const SplitCountOutOfRange&) const = default;
    };
    struct NoCellThere {
        bool operator==(const NoCellThere&) const = default;
    };
    struct MergedRowsNotDivisible {
        std::size_t height = 0;
        std::size_t rows = 0;
        bool operator==(const MergedRowsNotDivisible&) const = default;
    };
    struct CellTooNarrow {
        bool operator==(const CellTooNarrow&) const = default;
    };
    struct InconsistentMergedRegion {
        bool operator==(const InconsistentMergedRegion&) const = default;
    };
    // Splitting a table.
    struct SplitNotBetweenRows {
        bool operator==(const SplitNotBetweenRows&) const = default;
    };

    using Kind = std::variant<SnapshotJson, MergeOutsideTable, MergeNotRectangular, RowDoesNotCover,
                              MergeCutsVerticalMerge, SpanTooLarge, SplitCountOutOfRange,
                              NoCellThere, MergedRowsNotDivisible, CellTooNarrow,
                              InconsistentMergedRegion, SplitNotBetweenRows>;

    Kind kind;

    // "document snapshot JSON: " and the reader's error, or "table: " and
    // what the table operation refused.
    std::string text() const;
    bool operator==(const ModelError&) const = default;
};

} // namespace fennory::model
