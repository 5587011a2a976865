/*
 * Builds a table out of paragraphs, or paragraphs out of a table, as payload blocks that
 * replace_blocks then swaps in for the old ones. Towards a table, paragraphs become groups of
 * pieces, groups are cut into rows of equal width, and short rows are padded. Towards text,
 * Flattening walks a copy of the table and collects paragraphs, descending into nested tables.
 * Both directions ask separator_text first, and an empty result there selects paragraph mode
 * throughout.
 */
#include "handlers/table/conversion.hpp"

#include "handlers/block.hpp"
#include "handlers/handler.hpp"
#include "handlers/table/structure.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"
#include "primitives/text_primitives.hpp"

#include <fennory/text/utf8.hpp>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;
using model::Paragraph;

constexpr std::size_t max_rows = 1000;
constexpr std::size_t max_cols = 63;

// The separator's character as UTF-8; none in paragraph mode.
std::optional<std::string> separator_text(const TextSeparator& separator) {
    if (std::holds_alternative<TabSeparator>(separator)) return std::string("\t");
    if (std::holds_alternative<CommaSeparator>(separator)) return std::string(",");
    if (const auto* other = std::get_if<OtherSeparator>(&separator);
        other && !other->text.empty()) {
        // Only the first character counts: "ab" separates on "a". Where no valid sequence is
        // found, a single byte is taken.
        const int length = text::utf8_sequence(other->text, 0);
        return other->text.substr(0, length > 0 ? static_cast<std::size_t>(length) : 1);
    }
    return std::nullopt;
}

// The offsets of the separator in the paragraph's projection.
std::vector<std::uint64_t> separator_offsets(const Paragraph& paragraph,
                                             std::string_view separator) {
    const std::string projection = paragraph_text(paragraph);
    std::vector<std::uint64_t> offsets;
    std::uint64_t offset = 0;
    for (std::size_t at = 0; at < projection.size(); ++offset) {
        // Offsets count characters while at counts bytes, because the ranges cut later are in
        // characters. In "é,b" the comma sits at byte 2 but gets offset 1. A malformed byte counts
        // as one character, which also keeps the loop moving.
        const int length = text::utf8_sequence(projection, at);
        const std::size_t step = length > 0 ? static_cast<std::size_t>(length) : 1;
        if (projection.compare(at, step, separator) == 0) offsets.push_back(offset);
        at += step;
    }
    return offsets;
}

// Payload ids are signed while the document's counter is unsigned, hence the cast.
std::expected<std::int64_t, EngineError> fresh_signed(model::Document& document) {
    auto id = take_fresh_id(document);
    if (!id) return std::unexpected(std::move(id.error()));
    return static_cast<std::int64_t>(*id);
}

NewParagraph payload_of(const Paragraph& paragraph) {
    return NewParagraph{.id = static_cast<std::int64_t>(paragraph.id),
                        .props = paragraph.props,
                        .inlines = paragraph.inlines};
}

// State of one walk over a table. It holds references to the document and the separator, so both
// must outlive it, and it moves content out of the table it is given, so that table must be a
// copy. The caller has to look at failure before using the collected paragraphs.
struct Flattening {
    model::Document& document;
    const std::optional<std::string>& separator;
    // Ids already given to a collected paragraph, so that a second use of one is noticed.
    std::unordered_set<std::uint64_t> placed{};
    // A repeated id counts as failed only when the counter is used up.
    std::optional<EngineError> failure{};

    // Drops the list label and settles the id: the first paragraph with an id keeps it, a later
    // one with the same id gets a fresh one. When no id is left the walk goes on, with the error
    // kept in failure.
    void place(Paragraph& paragraph) {
        paragraph.listLabel.reset();
        if (placed.insert(paragraph.id).second) return;
        auto id = take_fresh_id(document);
        if (!id) {
            failure = std::move(id.error());
            return;
        }
        paragraph.id = *id;
        placed.insert(*id);
    }

    void move_all(std::vector<Paragraph>& from, std::vector<Paragraph>& to) {
        for (Paragraph& paragraph : from) {
            place(paragraph);
            to.push_back(std::move(paragraph));
        }
        from.clear();
    }

    void cell_paragraphs(model::TableCell& cell, std::vector<Paragraph>& out) {
        // A cell that continues a vertical merge adds no content, whatever blocks it holds; the
        // cell that starts the merge supplies the text.
        if (cell.vMerge == model::VerticalMerge::continue_) return;
        // A nested table is flattened by the same rules right where it stands, so its paragraphs
        // land between those before and after it in the cell.
        for (Block& block : cell.blocks) {
            if (auto* paragraph = std::get_if<Paragraph>(&block))
                out.push_back(std::move(*paragraph));
            else if (auto* nested = std::get_if<model::Table>(&block))
                table(*nested, out);
        }
    }

    // Without a separator, each cell's paragraphs go straight to out. With one, each row that has
    // cells gives a joined paragraph made of the first paragraph of every cell, followed by the
    // cells' remaining paragraphs. With a tab, a row whose first cell holds "a" and "a2" and whose
    // second holds "b" gives "a", tab, "b", and then "a2".
    void table(model::Table& source, std::vector<Paragraph>& out) {
        for (auto& row : source.rows) {
            std::optional<Paragraph> joined;
            std::vector<Paragraph> extra;
            for (std::size_t j = 0; j < row.cells.size(); ++j) {
                std::vector<Paragraph> collected;
                cell_paragraphs(row.cells[j], collected);
                if (!separator) {
                    move_all(collected, out);
                    continue;
                }
                std::vector<Paragraph> rest;
                if (collected.size() > 1)
                    rest.assign(std::make_move_iterator(collected.begin() + 1),
                                std::make_move_iterator(collected.end()));
                // The first cell sets the id and properties of the joined paragraph. If it has no
                // paragraph to give, a fresh empty one stands in, so that later cells have
                // something to append to.
                if (j == 0) {
                    if (!collected.empty()) {
                        joined = std::move(collected.front());
                        place(*joined);
                    } else if (auto id = take_fresh_id(document)) {
                        joined = Paragraph{
                            .id = *id, .props = {}, .inlines = {}, .listLabel = std::nullopt};
                        placed.insert(*id);
                    } else {
                        failure = std::move(id.error());
                        return;
                    }
                } else {
                    // joined is set here, since cell 0 either filled it or ended the walk. The
                    // separator goes in even when the cell is empty, which keeps the columns
                    // countable: "a", an empty cell and "c" give two separators in a row. Only the
                    // inlines of the cell's first paragraph are taken, not its properties or id.
                    joined->inlines.push_back(model::Run{.props = {},
                                                         .text = *separator,
                                                         .style = std::nullopt,
                                                         .link = std::nullopt});
                    if (!collected.empty())
                        joined->inlines.insert(
                            joined->inlines.end(),
                            std::make_move_iterator(collected.front().inlines.begin()),
                            std::make_move_iterator(collected.front().inlines.end()));
                }
                move_all(rest, extra);
            }
            // A row without cells leaves joined unset and yields no paragraph.
            if (separator && joined) {
                out.push_back(std::move(*joined));
                for (Paragraph& paragraph : extra)
                    out.push_back(std::move(paragraph));
            }
        }
    }
};

model::TableBorders grid_borders() {
    const model::BorderSide side{
        .style = model::BorderStyle::single, .width = 10, .color = model::AutoColor{}, .space = 0};
    return {
        .top = side, .left = side, .bottom = side, .right = side, .insideH = side, .insideV = side};
}

} // namespace

HandlerResult convert_text_to_table(DocState& state, const ConvertTextToTable& command,
                                    ChangeSet& changes) {
    if (command.blocks.empty()) return refused(invalid_command("no paragraphs to convert"));
    auto sources = clone_paragraphs_by_id(state, command.blocks);
    if (!sources) return refused(std::move(sources.error()));
    // Rows are cut by stepping k pieces at a time and widths by dividing by k, so zero has to be
    // refused here.
    if (command.cols && *command.cols == 0)
        return refused(invalid_command("a table needs at least one column"));
    model::Document& document = state.document;
    const std::optional<std::string> separator = separator_text(command.separator);

    // One group per paragraph with a separator, one group of all without.
    std::vector<std::vector<NewParagraph>> groups;
    std::size_t widest = 1;
    if (!separator) {
        groups.emplace_back();
        for (Paragraph& paragraph : *sources)
            groups.back().push_back(NewParagraph{.id = static_cast<std::int64_t>(paragraph.id),
                                                 .props = std::move(paragraph.props),
                                                 .inlines = std::move(paragraph.inlines)});
    } else {
        for (const Paragraph& paragraph : *sources) {
            std::vector<std::uint64_t> cuts = separator_offsets(paragraph, *separator);
            std::vector<NewParagraph> pieces;
            std::uint64_t start = 0;
            // The paragraph's end serves as a last cut, so n separators give n + 1 pieces. "a,b,"
            // has cuts at 1 and 3 plus the end at 4, giving "a", "b" and an empty piece.
            cuts.push_back(model::paragraph_length(paragraph));
            for (std::size_t k = 0; k < cuts.size(); ++k) {
                std::int64_t id = static_cast<std::int64_t>(paragraph.id);
                // The first piece keeps the paragraph's id; the others need fresh ones, as an id
                // may stand for one block only.
                if (k > 0) {
                    auto fresh = fresh_signed(document);
                    if (!fresh) return refused(std::move(fresh.error()));
                    id = *fresh;
                }
                pieces.push_back(
                    NewParagraph{.id = id,
                                 .props = paragraph.props,
                                 .inlines = copy_inline_range(paragraph, start, cuts[k])});
                // Steps over the separator, which is one character wide and belongs to neither
                // piece.
                start = cuts[k] + 1;
            }
            widest = std::max(widest, pieces.size());
            groups.push_back(std::move(pieces));
        }
    }
    // A given column count wins. Otherwise the paragraph with the most pieces sets the width, or
    // paragraph mode makes a single column.
    const std::size_t k = command.cols ? *command.cols : (separator ? widest : 1);
    if (k > max_cols) return refused(invalid_command("a table has at most 63 columns"));

    NewTable table;
    for (auto& group : groups) {
        // Each group starts on a new row and wraps when it is longer than k: five pieces over two
        // columns make three rows, the last padded with an empty cell.
        for (std::size_t first = 0; first < group.size(); first += k) {
            // Tested before a row is built, so 1000 rows pass and the next one is refused.
            if (table.rows.size() == max_rows)
                return refused(invalid_command("a table has at most 1000 rows"));
            NewRow row;
            for (std::size_t c = 0; c < k; ++c) {
                auto cell_id = fresh_signed(document);
                if (!cell_id) return refused(std::move(cell_id.error()));
                NewCell cell{.id = *cell_id,
                             .props = {},
                             .gridSpan = 1,
                             .vMerge = std::nullopt,
                             .blocks = {}};
                if (first + c < group.size()) {
                    cell.blocks.push_back(std::move(group[first + c]));
                } else {
                    // Padding cells get an empty paragraph of their own, so each cell built here
                    // holds exactly one block.
                    auto paragraph_id = fresh_signed(document);
                    if (!paragraph_id) return refused(std::move(paragraph_id.error()));
                    cell.blocks.push_back(
                        NewParagraph{.id = *paragraph_id, .props = {}, .inlines = {}});
                }
                row.cells.push_back(std::move(cell));
            }
            auto row_id = fresh_signed(document);
            if (!row_id) return refused(std::move(row_id.error()));
            row.id = *row_id;
            table.rows.push_back(std::move(row));
        }
    }

    // Copied before ensure_style_chain can add to the sheet; the copy serves both the rollback
    // after a failed replacement and the inverse.
    model::StyleSheet styles_before = document.styles;
    bool grid = false;
    // A style with this id may exist but be of another kind. Then, or when it cannot be added, the
    // table carries explicit borders instead.
    if (const model::Style* style = model::find_style(document.styles, "TableGrid"))
        grid = style->kind == model::StyleKind::table;
    else
        grid = ensure_style_chain(document, "TableGrid").has_value();
    const model::PageSetup& page = document.page;
    const std::int64_t text_width =
        std::int64_t{page.width} - page.margins.left - page.margins.right;
    // Equal shares of the width between the margins, with the remainder dropped: 9360 over 7
    // columns gives 1337 each.
    table.props.colWidths.assign(
        k, static_cast<std::int32_t>(text_width / static_cast<std::int64_t>(k)));
    if (grid)
        table.props.style = "TableGrid";
    else
        table.props.borders = grid_borders();
    auto table_id = fresh_signed(document);
    if (!table_id) return refused(std::move(table_id.error()));
    table.id = *table_id;
    std::vector<NewBlock> blocks;
    blocks.push_back(std::move(table));
    auto replaced = replace_blocks(
        state, ReplaceBlocks{.ids = command.blocks, .blocks = std::move(blocks)}, changes);
    if (!replaced) {
        document.styles = std::move(styles_before);
        return replaced;
    }
    return add_styles_restore(document, std::move(*replaced), std::move(styles_before), changes);
}

HandlerResult convert_table_to_text(DocState& state, const ConvertTableToText& command,
                                    ChangeSet& changes) {
    auto found = expect_table(state, command.table);
    if (!found) return refused(std::move(found.error()));
    // The walk empties what it visits, so it works on a copy; the document's table stays whole
    // until replace_blocks takes it out.
    model::Table copy = **found;
    const std::optional<std::string> separator = separator_text(command.separator);
    Flattening flattening{.document = state.document, .separator = separator};
    std::vector<Paragraph> paragraphs;
    flattening.table(copy, paragraphs);
    if (flattening.failure) return refused(std::move(*flattening.failure));
    std::vector<NewBlock> blocks;
    blocks.reserve(std::max<std::size_t>(paragraphs.size(), 1));
    for (const Paragraph& paragraph : paragraphs)
        blocks.push_back(payload_of(paragraph));
    // A table that yields no paragraph, such as one without rows, still leaves one empty paragraph
    // in its place.
    if (blocks.empty()) {
        auto id = fresh_signed(state.document);
        if (!id) return refused(std::move(id.error()));
        blocks.push_back(NewParagraph{.id = *id, .props = {}, .inlines = {}});
    }
    return replace_blocks(state, ReplaceBlocks{.ids = {command.table}, .blocks = std::move(blocks)},
                          changes);
}

} // namespace fennory::write
