/*
 * Applies property patches to a table and its cells and checks which values change, which survive,
 * and what shape the inverse takes. A patch acts as an overlay: fields it leaves out keep their
 * values. Table patches undo through RestoreTableProps when only the table's own properties
 * changed, through ReplaceBlocks when a cell changed too, and through a Compound when styles were
 * added. Cell patches undo through RestoreCellProps, whose items run from the last change to the
 * first.
 */
#include "fennory/write/engine.hpp"
#include "support/fixtures.hpp"
#include "support/harness.hpp"

#include <fennory/core.hpp>
#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using namespace fixtures;

// Sides built here differ only in width, so a failed border comparison points to a wrong width or
// a wrong edge.
model::BorderSide side(std::int32_t width) {
    return {.style = model::BorderStyle::single,
            .width = width,
            .color = model::AutoColor{},
            .space = std::nullopt};
}

// Table 10 with cells 12 (twips width 2000) and 14 (pct width) in row 11.
model::Document sized_table() {
    model::Table sized = table(
        10, {row(11, {cell(12, {text_paragraph(13, "a")}), cell(14, {text_paragraph(15, "b")})})});
    // The two cells use different width units on purpose: new column widths drop the width in
    // twips but leave the percentage alone.
    sized.rows[0].cells[0].props.width = model::TwipsWidth{2000};
    sized.rows[0].cells[1].props.width = model::PctWidth{2500};
    // Only top and left are set, which lets a later patch of another edge show that borders merge
    // edge by edge.
    sized.props.borders = model::TableBorders{.top = side(4), .left = side(4)};
    model::Document document = document_with({sized, text_paragraph(1, "after")});
    document.nextBlockId = 100;
    return document;
}

const model::Table& the_table(const DocState& state) {
    return std::get<model::Table>(state.document.body[0]);
}

TEST(TableProperties, PatchesAndTheirInverses) {
    DocState state = load(sized_table());
    // Cell 12 loses its own width here. Restoring table properties alone could not bring that
    // back, so the inverse has to replace the whole block.
    const auto widths = expect_undoable(
        state,
        SetTableProps{.table = 10, .patch = model::TableProperties{.colWidths = {3000, 4000}}});
    ASSERT_TRUE(widths);
    EXPECT_TRUE(std::holds_alternative<ReplaceBlocks>(widths->inverse)) << "a cell lost its width";
    EXPECT_FALSE(the_table(state).rows[0].cells[0].props.width);
    EXPECT_EQ(the_table(state).rows[0].cells[1].props.width,
              model::TableWidth(model::PctWidth{2500}));

    // Adds the inner horizontal border and keeps top and left. No cell changes this time, so the
    // lighter inverse is enough.
    const auto inside = expect_undoable(
        state, SetTableProps{.table = 10,
                             .patch = model::TableProperties{
                                 .borders = model::TableBorders{.insideH = side(8)}}});
    ASSERT_TRUE(inside);
    EXPECT_TRUE(std::holds_alternative<RestoreTableProps>(inside->inverse));
    EXPECT_EQ(the_table(state).props.borders,
              (model::TableBorders{.top = side(4), .left = side(4), .insideH = side(8)}));

    const auto empty = expect_undoable(state, SetTableProps{.table = 10, .patch = {}});
    ASSERT_TRUE(empty);
    // The widths from the first patch are still there, as an empty patch changes nothing.
    EXPECT_EQ(the_table(state).props.colWidths, (std::vector<std::int32_t>{3000, 4000}));
}

TEST(TableProperties, Styles) {
    DocState state = load(sized_table());
    // Both styles are removed so that the command has to add the one it names and the one that
    // style is based on.
    std::erase_if(state.document.styles.styles, [](const model::Style& s) {
        return s.id == "TableGrid" || s.id == "TableNormal";
    });
    const auto added = expect_undoable(
        state, SetTableProps{.table = 10, .patch = model::TableProperties{.style = "TableGrid"}});
    ASSERT_TRUE(added);
    EXPECT_TRUE(model::find_style(state.document.styles, "TableNormal")) << "the chain comes along";
    EXPECT_TRUE(added->patch.styles);
    // Both the table and the style list changed, so the undo needs more than one command.
    EXPECT_EQ(std::get<Compound>(added->inverse).commands.size(), 2u);
    ASSERT_TRUE(expect_undoable(
        state, SetTableProps{.table = 10, .patch = model::TableProperties{.style = ""}}));
    EXPECT_FALSE(the_table(state).props.style);
    // Heading1 is refused with the same words as a name that does not exist, so a table accepts
    // neither.
    expect_refused(state,
                   SetTableProps{.table = 10, .patch = model::TableProperties{.style = "Heading1"}},
                   "unknown paragraph style \"Heading1\"");
    expect_refused(
        state, SetTableProps{.table = 10, .patch = model::TableProperties{.style = "NoSuchTable"}},
        "unknown paragraph style \"NoSuchTable\"");
    expect_refused(state, SetTableProps{.table = 13, .patch = {}},
                   "invalid command: block 13 is not a table");
}

TEST(TableProperties, WrapFloatsAndUnfloats) {
    DocState state = load(sized_table());
    // A position with default fields still counts as floating; only std::nullopt puts the table
    // back inline.
    const model::TablePosition position{};
    ASSERT_TRUE(expect_undoable(state, SetTableWrap{.table = 10, .floating = position}));
    EXPECT_EQ(the_table(state).props.floating, position);
    const auto inline_again =
        expect_undoable(state, SetTableWrap{.table = 10, .floating = std::nullopt});
    ASSERT_TRUE(inline_again);
    // The inverse carries the properties from before the command, including the position just
    // removed.
    EXPECT_EQ(std::get<RestoreTableProps>(inline_again->inverse).props->floating, position);
}

TEST(CellProperties, OverlayAndRestoreInOneShape) {
    DocState state = load(sized_table());
    auto& first = std::get<model::Table>(state.document.body[0]).rows[0].cells[0].props;
    // Written straight into the state so that the patch below meets existing values in cell 12,
    // while cell 14 starts without them.
    first.shading = model::Color(core::Rgb{.red = 1, .green = 2, .blue = 3});
    first.margins = model::CellMargins{.top = 10, .left = 20};
    const auto applied =
        expect_undoable(state, SetCellProps{.cells = {12, 14},
                                            .patch = model::CellProperties{
                                                .shading = model::Color(model::AutoColor{}),
                                                .borders = model::TableBorders{.bottom = side(12)},
                                                .verticalAlign = model::CellVerticalAlign::center,
                                                .margins = model::CellMargins{.left = 40},
                                            }});
    ASSERT_TRUE(applied);
    const auto& cells = the_table(state).rows[0].cells;
    EXPECT_FALSE(cells[0].props.shading) << "the automatic colour clears shading";
    // Margins merge side by side: left goes from 20 to 40, and top stays 10 because the patch does
    // not mention it.
    EXPECT_EQ(cells[0].props.margins, (model::CellMargins{.top = 10, .left = 40}));
    EXPECT_EQ(cells[1].props.borders, (model::TableBorders{.bottom = side(12)}));
    EXPECT_EQ(cells[1].props.verticalAlign, model::CellVerticalAlign::center);
    EXPECT_EQ(std::get<RestoreCellProps>(applied->inverse).items.front().first, 14u)
        << "last changed first";
    // The patch reports the table that holds the cells, not the cells themselves.
    EXPECT_EQ(sent_ids(applied->patch), (std::vector<std::uint64_t>{10}));
}

TEST(CellProperties, OneCellTwiceUndoesToItsOldest) {
    DocState state = load(sized_table());
    // A copy, taken before the command changes the cell, to compare with the last undo item.
    const model::CellProperties original = the_table(state).rows[0].cells[0].props;
    model::CellProperties a;
    a.verticalAlign = model::CellVerticalAlign::bottom;
    model::CellProperties b;
    b.verticalAlign = model::CellVerticalAlign::top;
    // Items are applied in order, so b ends up in the cell.
    const auto applied = expect_undoable(state, RestoreCellProps{.items = {{12, a}, {12, b}}});
    ASSERT_TRUE(applied);
    EXPECT_EQ(the_table(state).rows[0].cells[0].props, b);
    const auto& items = std::get<RestoreCellProps>(applied->inverse).items;
    ASSERT_EQ(items.size(), 2u);
    // Undo runs backwards: the first item puts back a, which b had replaced, and the second puts
    // back the original. In the other order the cell would end with a.
    EXPECT_EQ(items[0].second, a);
    EXPECT_EQ(items[1].second, original);
}

TEST(CellProperties, OnlyBodyCellsAreFound) {
    model::Document document = rich_document();
    // The added table lies in a page header, so cell 62 exists in the document but not in its
    // body.
    document.sections.back().headers.default_->push_back(
        table(60, {row(61, {cell(62, {text_paragraph(63, "h")})})}));
    DocState state = load(std::move(document));
    // Cell 12 is listed first and raises no objection; the command is refused at 62, as cells are
    // looked up in the body only.
    expect_refused(state, SetCellProps{.cells = {12, 62}, .patch = {}}, "unknown block 62");
    expect_refused(state, RestoreCellProps{.items = {{13, {}}}}, "unknown block 13");
}

} // namespace
} // namespace fennory::write
