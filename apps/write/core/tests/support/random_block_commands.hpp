/*
 * Makes one random command per call from the document it is shown, without applying it. Each call
 * first walks the body to gather the ids and sizes that exist at that moment, then either edits a
 * random table or hands over to the commands that need none. Nothing but the random generator
 * lives on between calls, so a command depends on the seed, the calls made before and the current
 * document.
 */
#pragma once

// Random commands of the block, table and drawing kinds at places of the
// state as it is then: blocks of the body, tables and cells anywhere in it,
// paragraphs for drawings. Indexes run a little past the ends now and then,
// so refusals are mixed in.

#include "fennory/write/engine.hpp"

#include <fennory/model.hpp>
#include <random>
#include <vector>

namespace fennory::write::fixtures {

// Callable with a DocState&, so an object of this class can serve as the function that a
// CommandSource returns. A copy carries its own generator and goes on from the same point
// independently.
class RandomBlockCommands {
public:
    explicit RandomBlockCommands(std::uint64_t seed) : random_(seed) {}

    WriteCommand operator()(DocState& state) {
        std::vector<std::uint64_t> top;
        // These pointers lead into the document and hold only while it is unchanged, which is why
        // they are gathered anew in each call and never stored in the object.
        std::vector<const model::Table*> tables;
        std::vector<std::uint64_t> cells;
        std::vector<const model::Paragraph*> paragraphs;
        for (const model::Block& block : state.document.body)
            top.push_back(model::block_id(block));
        // Unlike the loop above, the cursor also reaches blocks nested in table cells, so inner
        // tables and their cells are candidates too. The contents of text boxes are left out.
        model::BlockCursor<const model::Block> cursor(state.document.body, model::TextBoxes::skip);
        while (const model::Block* block = cursor.next()) {
            if (const auto* table = std::get_if<model::Table>(block)) {
                tables.push_back(table);
                for (const auto& row : table->rows)
                    for (const auto& cell : row.cells)
                        cells.push_back(cell.id);
            } else if (const auto* paragraph = std::get_if<model::Paragraph>(block)) {
                paragraphs.push_back(paragraph);
            }
        }
        // An empty body gives id 0, because pick needs at least one value to choose from.
        const std::uint64_t some_top = top.empty() ? 0 : top[pick(top.size())];
        // A read table may have rows without cells, so there may be tables but no cell.
        if (cells.empty() || pick(4) == 0) return without_table(state, top, some_top, paragraphs);
        // A cell was found, so there is at least one table to pick from.
        const model::Table& table = *tables[pick(tables.size())];
        const auto rows = static_cast<std::uint32_t>(table.rows.size());
        const auto cols = static_cast<std::uint32_t>(model::table_grid_columns(table));
        // The range includes the count itself: with 3 rows, r is 0 to 3. A value of 3 names no
        // existing row, but is the place after the last one.
        const std::uint32_t r = pick(rows + 1);
        const std::uint32_t c = pick(cols + 1);
        // Values 0 to 12 have a case of their own and 13 falls to the default, so each kind is
        // equally likely.
        switch (pick(14)) {
        case 0:
            return InsertTableRow{.table = table.id, .at = r};
        case 1:
            return DeleteTableRow{.table = table.id, .at = r};
        case 2:
            return InsertTableCol{.table = table.id, .at = c};
        case 3:
            return DeleteTableCol{.table = table.id, .at = c};
        case 4:
            // The bottom is r or r + 1 and the right is c or c + 1, so the area can be a single
            // cell or reach past the edge of the table.
            return MergeCells{.table = table.id,
                              .top = r,
                              .left = c,
                              .bottom = r + pick(2),
                              .right = c + pick(2)};
        case 5:
            // Gives 1 or 2 rows and 1 to 3 columns, so a split into one by one can come up as
            // well.
            return SplitCell{
                .table = table.id, .row = r, .col = c, .rows = 1 + pick(2), .cols = 1 + pick(3)};
        case 6:
            return SetRowProps{
                .table = table.id, .rows = {r}, .header = pick(2) == 0, .cantSplit = true};
        case 7: {
            model::TableProperties patch;
            // One number is drawn and used for every grid column: 1000 to 1990 in steps of 10.
            patch.colWidths.assign(cols, 1000 + 10 * static_cast<std::int32_t>(pick(100)));
            patch.alignment = model::TableAlignment::center;
            return SetTableProps{.table = table.id, .patch = patch};
        }
        case 8: {
            model::CellProperties patch;
            patch.verticalAlign = model::CellVerticalAlign::bottom;
            patch.shading = core::Color(core::Rgb{.red = 9, .green = 8, .blue = 7});
            // The cell comes from the list of all cells, so it need not belong to the table picked
            // above.
            return SetCellProps{.cells = {cells[pick(cells.size())]}, .patch = patch};
        }
        case 9:
            return SplitTable{.table = table.id, .at = r};
        case 10:
            return ConvertTableToText{.table = table.id,
                                      .separator = pick(2) == 0 ? TextSeparator(TabSeparator{})
                                                                : ParagraphSeparator{}};
        case 11:
            // The cast turns 0, 1 or 2 straight into a mode, so it depends on the enumerators
            // having those values.
            return AutoFitTable{.table = table.id, .mode = static_cast<AutoFitMode>(pick(3))};
        case 12:
            return SetTableWrap{.table = table.id,
                                .floating = pick(2) == 0 ? std::optional(model::TablePosition{})
                                                         : std::nullopt};
        default:
            // With a parent and no block to follow, the target is the cell itself and not a place
            // in the body.
            return InsertBlocks{.after = std::nullopt,
                                .parent = cells[pick(cells.size())],
                                .blocks = {paragraph_payload()}};
        }
    }

private:
    // Gives 0 to n - 1, as the distribution includes both its bounds: pick(4) is 0, 1, 2 or 3. n
    // must be at least 1, because 0 - 1 wraps round to the largest 32-bit value.
    std::uint32_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n) -
                                                                   1)(random_);
    }

    NewBlock paragraph_payload() {
        return NewParagraph{
            .id = -1,
            .props = {},
            .inlines = {model::Run{
                .props = {}, .text = "new", .style = std::nullopt, .link = std::nullopt}}};
    }

    // Also called about one time in four when the document does have tables. The block some_top
    // can therefore be a table, and the paragraph can lie inside a cell.
    WriteCommand without_table(DocState& state, const std::vector<std::uint64_t>& top,
                               std::uint64_t some_top,
                               const std::vector<const model::Paragraph*>& paragraphs) {
        const model::Paragraph& paragraph = *paragraphs[pick(paragraphs.size())];
        // Adding 1 to the length below makes the end of the paragraph a possible offset.
        const auto length = static_cast<std::uint32_t>(model::paragraph_length(paragraph));
        switch (pick(8)) {
        case 0:
            return InsertBlocks{.after = some_top,
                                .parent = std::nullopt,
                                .blocks = {paragraph_payload(), paragraph_payload()}};
        case 1:
            return DeleteBlocks{.ids = {some_top}};
        case 2:
            return ReplaceBlocks{.ids = {some_top}, .blocks = {paragraph_payload()}};
        case 3:
            return InsertTable{.after = some_top, .rows = 1 + pick(3), .cols = 1 + pick(3)};
        case 4: {
            std::vector<std::uint64_t> run;
            // Takes up to three neighbouring body blocks. Of five blocks, a start at index 1 takes
            // 1, 2 and 3, while a start at 4 takes only the last.
            const std::size_t first = pick(top.size());
            for (std::size_t i = first; i < top.size() && i < first + 3; ++i)
                run.push_back(top[i]);
            return ConvertTextToTable{.blocks = run, .separator = CommaSeparator{}};
        }
        case 5:
            // The id is any body block, not surely a paragraph between two tables, so this is one
            // source of refusals.
            return MergeTables{.paragraph = some_top};
        case 6:
            return InsertDrawing{.block = paragraph.id,
                                 .offset = pick(length + 1),
                                 .preset = "ellipse",
                                 .width = 1000,
                                 .height = 1000,
                                 .text = "shape"};
        default: {
            (void)state;
            // The offset is drawn without looking at whether a drawing stands there.
            return SetDrawingText{.block = paragraph.id,
                                  .offset = pick(length + 1),
                                  .blocks = std::vector<NewBlock>{paragraph_payload()}};
        }
        }
    }

    // Each pick advances it, so adding, removing or reordering a pick changes all the commands
    // that follow for a given seed.
    std::mt19937_64 random_;
};

} // namespace fennory::write::fixtures
