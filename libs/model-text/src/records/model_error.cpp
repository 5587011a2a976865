/*
 * Turns a model error into readable text by visiting the variant that holds its kind. Each
 * alternative has its own lambda and there is no catch-all, so a new alternative needs a message
 * here before the visit compiles.
 */
#include "fennory/model/records/model_error.hpp"

namespace fennory::model {
namespace {

// Inherits the call operators of the lambdas passed in, so that overload resolution picks the one
// for the active alternative.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 16).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

std::string ModelError::text() const {
    using E = ModelError;
    // Puts the shared prefix before the message: RowDoesNotCover with row 2 reads "table: row 2
    // does not cover the columns". Snapshot errors bypass it and carry a prefix of their own.
    const auto table = [](std::string what) { return "table: " + what; };
    return std::visit(
        Overloaded{
            [](const E::SnapshotJson& e) { return "document snapshot JSON: " + e.error.text(); },
            [&](const E::MergeOutsideTable&) { return table("merge range out of the table"); },
            [&](const E::MergeNotRectangular&) {
                return table("the cells to merge do not form a rectangle");
            },
            [&](const E::RowDoesNotCover& e) {
                return table("row " + std::to_string(e.row) + " does not cover the columns");
            },
            [&](const E::MergeCutsVerticalMerge&) {
                return table("the range cuts a vertically merged cell");
            },
            [&](const E::SpanTooLarge&) { return table("span too large"); },
            [&](const E::SplitCountOutOfRange&) {
                return table("split into 1..=64 rows and 1..=63 columns");
            },
            [&](const E::NoCellThere&) { return table("no cell at that position"); },
            [&](const E::MergedRowsNotDivisible& e) {
                return table("a cell merged over " + std::to_string(e.height) +
                             " rows cannot be split into " + std::to_string(e.rows) + " rows");
            },
            [&](const E::CellTooNarrow&) { return table("the cell is too narrow to split"); },
            [&](const E::InconsistentMergedRegion&) { return table("inconsistent merged region"); },
            [&](const E::SplitNotBetweenRows&) {
                return table("split the table between two of its rows");
            },
        },
        kind);
}

} // namespace fennory::model
