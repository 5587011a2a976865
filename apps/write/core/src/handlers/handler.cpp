/*
 * Turns the blocks carried by a command into document nodes and back again, and supplies lookups,
 * checks and undo pieces for command handlers to share. On the way in, a builder recurses through
 * table cells, gives each node an id and checks the drawings of new paragraphs. On the way out,
 * removed blocks become command payloads that still carry their ids, so the same builder can read
 * them. The id allocator, the document and the change set are passed by reference through a whole
 * build, so ids settled for one block are known when the next is handled. Failures come back as
 * values, and ids taken before a failure are not given back here.
 */
#include "handlers/handler.hpp"

#include "handlers/drawing/geometry.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"

#include <algorithm>
#include <fennory/core.hpp>
#include <string>
#include <unordered_set>

namespace fennory::write {
namespace {

using model::Block;

// The drawings of a new paragraph keep their ids where no node has them;
// their text boxes are made unique the same way.
std::optional<EngineError> renew_drawings(IdAllocator& ids, model::Document& document,
                                          std::vector<model::Inline>& inlines) {
    for (auto& item : inlines) {
        if (const auto* image = model::image_in(item)) {
            // An inline picture only needs its media to be present; the id work below is for
            // drawings.
            if (!core::media_get(document.media, image->media))
                return EngineError{EngineError::UnknownMedia{image->media}};
            continue;
        }
        auto* boxed = std::get_if<model::Box<model::Drawing>>(&item);
        if (!boxed || !boxed->get()) continue;
        // Media and custom geometry of the whole drawing tree are checked before any of its ids
        // change, so a drawing refused for either reason keeps the ids it came with.
        if (auto error = missing_drawing_media(document, **boxed)) return error;
        for (const model::Drawing* member : model::collect_drawing_tree(**boxed))
            if (member->customGeometry)
                if (auto checked = check_custom_geometry(*member->customGeometry); !checked)
                    return checked.error();
        // The visitor has no way to stop the walk, so the first error is kept here and the
        // remaining members are skipped.
        std::optional<EngineError> failure;
        model::visit_drawing_tree(**boxed, [&](model::Drawing& drawing) {
            if (failure) return;
            auto id = renew_node_id(ids, document, drawing.id);
            if (!id) {
                failure = std::move(id.error());
                return;
            }
            drawing.id = *id;
            // This call cannot fail, unlike the renewal of the drawing's own id. It also strips
            // drawings from the text box's paragraphs, so a drawing does not hold another one
            // inside its text.
            if (drawing.text) dedupe_node_ids(ids, document, drawing.text->blocks);
        });
        if (failure) return failure;
    }
    return std::nullopt;
}

// Carries the shared state of one build, held by reference, so a builder must not outlive the call
// that made it. The kinds recurse through build_list: a table builds the blocks of its cells,
// which may be tables again. The first error ends the whole build and the partly built blocks are
// dropped.
struct Builder {
    IdAllocator& ids;
    model::Document& document;
    ChangeSet& changes;

    std::expected<Block, EngineError> build(const NewBlock& block, std::size_t depth) {
        // Top-level blocks have depth 0 and each enclosing table adds one, so a block at exactly
        // max_nesting_depth still passes. Testing before the visit bounds the recursion however
        // deep the command is nested.
        if (depth > model::max_nesting_depth)
            return refused(invalid_command("blocks are nested too deeply"));
        return std::visit([&](const auto& item) { return build_kind(item, depth); }, block);
    }

    std::expected<model::BlockList, EngineError> build_list(std::span<const NewBlock> blocks,
                                                            std::size_t depth) {
        model::BlockList built;
        built.reserve(blocks.size());
        for (const NewBlock& block : blocks) {
            auto one = build(block, depth);
            if (!one) return std::unexpected(std::move(one.error()));
            built.push_back(std::move(*one));
        }
        return built;
    }

    std::expected<Block, EngineError> build_kind(const NewParagraph& payload, std::size_t) {
        auto id = assign_node_id(ids, document, changes, payload.id);
        if (!id) return std::unexpected(std::move(id.error()));
        // The payload is copied, not moved from, so the new drawing ids go into the paragraph and
        // the command keeps its own. The list label starts out empty.
        model::Paragraph paragraph{.id = *id,
                                   .props = payload.props,
                                   .inlines = payload.inlines,
                                   .listLabel = std::nullopt};
        if (auto error = renew_drawings(ids, document, paragraph.inlines))
            return refused(std::move(*error));
        return paragraph;
    }

    std::expected<Block, EngineError> build_kind(const NewToc& payload, std::size_t) {
        auto id = assign_node_id(ids, document, changes, payload.id);
        if (!id) return std::unexpected(std::move(id.error()));
        // The start level is forced into 1 to 9: 0 becomes 1 and 12 becomes 9.
        const std::uint8_t from =
            std::min<std::uint8_t>(std::max<std::uint8_t>(payload.fromLevel, 1), 9);
        // The end level is never below the start or above 9. With a start of 3, an end of 1
        // becomes 3 and an end of 12 becomes 9. The comparison uses the clamped start, so the
        // range always holds at least one level.
        const std::uint8_t to =
            payload.toLevel < from ? from : std::min<std::uint8_t>(payload.toLevel, 9);
        return model::Toc{
            .id = *id,
            .fromLevel = from,
            .toLevel = to,
            .title = payload.title,
            .entries = payload.entries,
            .caption = payload.caption,
            .switches = payload.switches,
        };
    }

    std::expected<Block, EngineError> build_kind(const NewTable& payload, std::size_t depth) {
        auto id = assign_node_id(ids, document, changes, payload.id);
        if (!id) return std::unexpected(std::move(id.error()));
        if (payload.rows.empty()) return refused(invalid_command("a table needs at least one row"));
        model::Table table;
        table.id = *id;
        table.props = payload.props;
        table.rows.reserve(payload.rows.size());
        for (const NewRow& new_row : payload.rows) {
            auto row_id = assign_node_id(ids, document, changes, new_row.id);
            if (!row_id) return std::unexpected(std::move(row_id.error()));
            if (new_row.cells.empty())
                return refused(invalid_command("a table row needs at least one cell"));
            model::TableRow row;
            row.id = *row_id;
            row.props = new_row.props;
            row.cells.reserve(new_row.cells.size());
            for (const NewCell& new_cell : new_row.cells) {
                auto cell_id = assign_node_id(ids, document, changes, new_cell.id);
                if (!cell_id) return std::unexpected(std::move(cell_id.error()));
                // Only cells deepen the nesting; rows and cells themselves do not count towards
                // the limit.
                auto blocks = build_list(new_cell.blocks, depth + 1);
                if (!blocks) return std::unexpected(std::move(blocks.error()));
                // A cell always ends in a paragraph. An empty cell, or one whose last block is a
                // table or a table of contents, gets an empty paragraph added, so a cell holding
                // one table ends up with two blocks. The command has no id for it, so one comes
                // straight from the document.
                if (blocks->empty() || !std::holds_alternative<model::Paragraph>(blocks->back())) {
                    auto last = take_fresh_id(document);
                    if (!last) return std::unexpected(std::move(last.error()));
                    blocks->push_back(model::Paragraph{
                        .id = *last, .props = {}, .inlines = {}, .listLabel = std::nullopt});
                }
                model::TableCell cell;
                cell.id = *cell_id;
                cell.props = new_cell.props;
                // A span of 0 is read as 1, so each cell covers at least one grid column.
                cell.gridSpan = std::max<std::uint16_t>(new_cell.gridSpan, 1);
                cell.vMerge = new_cell.vMerge;
                cell.blocks = std::move(*blocks);
                row.cells.push_back(std::move(cell));
            }
            table.rows.push_back(std::move(row));
        }
        return table;
    }
};

void dedupe_block(IdAllocator& ids, model::Document& document, Block& block);

void dedupe_id(IdAllocator& ids, model::Document& document, std::uint64_t& id) {
    // A document whose counter is used up keeps the clashing id; loading
    // and the restore checks still refuse a repeated id.
    if (auto renewed = renew_node_id(ids, document, id)) id = *renewed;
}

void dedupe_block(IdAllocator& ids, model::Document& document, Block& block) {
    std::visit(
        [&](auto& item) {
            using T = std::decay_t<decltype(item)>;
            // The block's own id is settled before those of its rows, cells and nested blocks, so
            // ids are handed out from the outside in.
            dedupe_id(ids, document, item.id);
            if constexpr (std::is_same_v<T, model::Paragraph>) {
                // Boxed drawings are removed rather than renumbered, also in paragraphs inside
                // table cells. Other inlines stay as they are.
                std::erase_if(item.inlines, [](const model::Inline& i) {
                    return std::holds_alternative<model::Box<model::Drawing>>(i);
                });
            } else if constexpr (std::is_same_v<T, model::Table>) {
                for (auto& row : item.rows) {
                    dedupe_id(ids, document, row.id);
                    for (auto& cell : row.cells) {
                        dedupe_id(ids, document, cell.id);
                        dedupe_node_ids(ids, document, cell.blocks);
                    }
                }
            }
        },
        static_cast<std::variant<model::Paragraph, model::Table, model::Toc>&>(block));
}

} // namespace

// Settles the id for one node. A requested id is kept if it is not 0, lies below max_kept_id and
// is not in use; otherwise the document supplies a fresh one. A free 7 thus stays 7, while 0
// always leads to a fresh id. The only failure is that no fresh id can be had, and then nothing is
// recorded.
std::expected<std::uint64_t, EngineError> renew_node_id(IdAllocator& ids, model::Document& document,
                                                        std::uint64_t id) {
    if (id != 0 && id < max_kept_id && !id_in_use(ids, id)) {
        model::reserve_block_id(document, id);
    } else {
        auto fresh = take_fresh_id(document);
        if (!fresh) return fresh;
        id = *fresh;
    }
    // Kept and fresh ids are both recorded, so the allocator knows of nodes that have been given
    // an id but are not yet in the document.
    ids.handed_out.insert(id);
    return id;
}

// Sets the comments flag when a changed block lies in the content of a comment, text boxes
// included. It reads the list of changed ids, so it has to run after the edit has filled that
// list. It returns at once if the flag is already set, and one hit is enough to end the search.
void flag_changed_comment_text(const model::Document& document, ChangeSet& changes) {
    if (document.comments.empty() || changes.changed.empty() || changes.comments) return;
    const std::unordered_set<std::uint64_t> changed(changes.changed.begin(), changes.changed.end());
    for (const model::Comment& comment : document.comments) {
        model::BlockCursor<const model::Block> cursor(comment.content, model::TextBoxes::enter);
        while (const model::Block* block = cursor.next())
            if (changed.contains(model::block_id(*block))) {
                changes.comments = true;
                return;
            }
    }
}

std::expected<void, EngineError> check_content_type(std::string_view content_type) {
    if (core::is_plain_content_type(content_type)) return {};
    return std::unexpected(
        invalid_command("invalid content type \"" + std::string(content_type) + "\""));
}

// Looks through the drawing and its group members and reports the first picture whose media the
// document lacks. An empty result means that no picture is missing its media; members without a
// picture are passed over.
std::optional<EngineError> missing_drawing_media(const model::Document& document,
                                                 const model::Drawing& drawing) {
    for (const model::Drawing* member : model::collect_drawing_tree(drawing))
        if (member->picture && !core::media_get(document.media, member->picture->media))
            return EngineError{EngineError::UnknownMedia{member->picture->media}};
    return std::nullopt;
}

std::expected<Block, EngineError> build_block(IdAllocator& ids, model::Document& document,
                                              ChangeSet& changes, const NewBlock& block) {
    return Builder{.ids = ids, .document = document, .changes = changes}.build(block, 0);
}

std::expected<model::BlockList, EngineError> build_blocks(IdAllocator& ids,
                                                          model::Document& document,
                                                          ChangeSet& changes,
                                                          std::span<const NewBlock> blocks) {
    return Builder{.ids = ids, .document = document, .changes = changes}.build_list(blocks, 0);
}

// Renumbers in place and in list order. It calls dedupe_block, which comes back here for the
// blocks of each table cell.
void dedupe_node_ids(IdAllocator& ids, model::Document& document, model::BlockList& blocks) {
    for (Block& block : blocks)
        dedupe_block(ids, document, block);
}

// The counterpart of the builder: takes the block by value, so its contents can be moved into the
// payload. The ids go along as requested ids for a later build. A paragraph's list label is left
// out, as the builder starts without one.
NewBlock to_new_block(Block block) {
    auto signed_id = [](std::uint64_t id) { return static_cast<std::int64_t>(id); };
    if (auto* paragraph = std::get_if<model::Paragraph>(&block))
        return NewParagraph{.id = signed_id(paragraph->id),
                            .props = std::move(paragraph->props),
                            .inlines = std::move(paragraph->inlines)};
    if (auto* toc = std::get_if<model::Toc>(&block))
        return NewToc{
            .id = signed_id(toc->id),
            .fromLevel = toc->fromLevel,
            .toLevel = toc->toLevel,
            .title = std::move(toc->title),
            .entries = std::move(toc->entries),
            .caption = std::move(toc->caption),
            .switches = std::move(toc->switches),
        };
    // Only a table can be left at this point. A further block kind would need its own branch
    // above, or std::get would throw.
    auto& table = std::get<model::Table>(block);
    NewTable result{.id = signed_id(table.id), .props = std::move(table.props), .rows = {}};
    result.rows.reserve(table.rows.size());
    for (auto& row : table.rows) {
        NewRow new_row{.id = signed_id(row.id), .props = std::move(row.props), .cells = {}};
        new_row.cells.reserve(row.cells.size());
        // Nested blocks take the same path through collect_removed_blocks, so tables within cells
        // are converted to any depth.
        for (auto& cell : row.cells)
            new_row.cells.push_back(NewCell{
                .id = signed_id(cell.id),
                .props = std::move(cell.props),
                .gridSpan = cell.gridSpan,
                .vMerge = cell.vMerge,
                .blocks = collect_removed_blocks(std::move(cell.blocks)),
            });
        result.rows.push_back(std::move(new_row));
    }
    return result;
}

std::vector<NewBlock> collect_removed_blocks(model::BlockList blocks) {
    std::vector<NewBlock> result;
    result.reserve(blocks.size());
    for (Block& block : blocks)
        result.push_back(to_new_block(std::move(block)));
    return result;
}

// Extends an undo command so that it also brings back the style sheet. The snapshot has to be a
// copy from before the edit, and the call has to come after it, since the comparison with the
// current sheet decides whether anything is added. With equal sheets the inverse is returned as it
// came and no flag is set.
WriteCommand add_styles_restore(const model::Document& document, WriteCommand inverse,
                                model::StyleSheet snapshot, ChangeSet& changes) {
    if (document.styles == snapshot) return inverse;
    changes.styles = true;
    Compound both;
    both.commands.reserve(2);
    // The inverse stands before the restore, so the styles added by the edit are still listed when
    // it is undone, and the snapshot has the last word on the sheet.
    both.commands.push_back(std::move(inverse));
    both.commands.push_back(RestoreStyles{.styles = std::move(snapshot)});
    return both;
}

// Copies a built-in table style into the document together with the styles it is based on. Success
// means that at least one style was added, so callers should ask only for a style the sheet lacks;
// an id that is already present, unknown or not a table style adds nothing and gives the error.
std::expected<void, EngineError> ensure_style_chain(model::Document& document,
                                                    std::string_view id) {
    const model::StyleSheet catalogue = model::builtin_style_sheet();
    bool added = false;
    std::string current(id);
    // Each pass adds a style the sheet lacked, so the walk ends within the
    // catalogue's length even if a chain looped.
    for (std::size_t pass = 0; pass < catalogue.styles.size(); ++pass) {
        // A style already in the sheet ends the walk, and its own ancestors are not looked at. If
        // A is based on B and B is present, only A is copied.
        if (model::find_style(document.styles, current)) break;
        const model::Style* builtin = model::find_style(catalogue, current);
        if (!builtin || builtin->kind != model::StyleKind::table) break;
        model::Style copy = *builtin;
        // A default table style the document already has stays the default, so the copy gives up
        // its claim.
        if (model::default_style_of_kind(document.styles, model::StyleKind::table))
            copy.isDefault = false;
        // Read before the copy is moved into the sheet, since the next pass needs the name.
        std::optional<std::string> based_on = copy.basedOn;
        (void)model::put_style(document.styles, std::move(copy));
        added = true;
        if (!based_on) break;
        current = std::move(*based_on);
    }
    if (!added)
        return std::unexpected(EngineError{EngineError::UnknownParagraphStyle{std::string(id)}});
    return {};
}

// Undo has to run backwards: inverses gathered as a, b, c for three steps are listed as c, b, a,
// so that each meets the state its own step left behind.
WriteCommand reversed_compound(std::vector<WriteCommand> inverses) {
    std::ranges::reverse(inverses);
    return Compound{.commands = std::move(inverses)};
}

// Returns full copies in the order of the ids, so later edits to the document do not touch them.
// One id that is not a paragraph fails the whole call, and a repeated id gives a repeated copy.
std::expected<std::vector<model::Paragraph>, EngineError>
clone_paragraphs_by_id(DocState& state, std::span<const std::uint64_t> ids) {
    std::vector<model::Paragraph> copies;
    copies.reserve(ids.size());
    for (const std::uint64_t id : ids) {
        auto paragraph = expect_paragraph(state, id);
        if (!paragraph) return std::unexpected(std::move(paragraph.error()));
        copies.push_back(**paragraph);
    }
    return copies;
}

// Saves only the inlines, each with the id of its paragraph; properties are not part of the
// snapshot. As with the full copies, one bad id fails the whole call.
std::expected<std::vector<SavedInlines>, EngineError>
snapshot_paragraph_inlines(DocState& state, std::span<const std::uint64_t> ids) {
    std::vector<SavedInlines> saved;
    saved.reserve(ids.size());
    for (const std::uint64_t id : ids) {
        auto paragraph = expect_paragraph(state, id);
        if (!paragraph) return std::unexpected(std::move(paragraph.error()));
        saved.push_back({.paragraph = id, .inlines = (*paragraph)->inlines});
    }
    return saved;
}

// Accepts no ids, ids for the first group of a nodes, or ids for both groups. The result always
// has a + b entries, with the ones not requested left empty. With a = 2 and b = 1, two ids give
// those two and one empty entry, no ids give three empty entries, and one id is refused.
std::expected<std::vector<std::optional<std::int64_t>>, EngineError>
check_new_id_count(std::span<const std::int64_t> requested, std::size_t a, std::size_t b) {
    if (!requested.empty() && requested.size() != a && requested.size() != a + b)
        return std::unexpected(invalid_command("expected 0, " + std::to_string(a) + " or " +
                                               std::to_string(a + b) + " new ids, got " +
                                               std::to_string(requested.size())));
    std::vector<std::optional<std::int64_t>> ids(requested.begin(), requested.end());
    ids.resize(a + b);
    return ids;
}

std::unordered_map<std::uint64_t, std::uint8_t>
build_level_map(std::span<const std::pair<std::uint64_t, std::uint8_t>> pairs) {
    std::unordered_map<std::uint64_t, std::uint8_t> map;
    // If an id occurs twice, the last pair wins.
    for (const auto& [id, level] : pairs)
        map.insert_or_assign(id, level);
    return map;
}

std::unordered_map<std::uint64_t, std::uint32_t>
build_page_map(std::span<const std::pair<std::uint64_t, std::uint32_t>> pairs) {
    std::unordered_map<std::uint64_t, std::uint32_t> map;
    // Here too a later pair replaces an earlier one with the same id.
    for (const auto& [id, page] : pairs)
        map.insert_or_assign(id, page);
    return map;
}

// An empty set means no filter, so every id is kept. Order and repeats are preserved.
std::vector<std::uint64_t> filter_ids_by_set(std::span<const std::uint64_t> ids,
                                             const std::unordered_set<std::uint64_t>& set) {
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t id : ids)
        if (set.empty() || set.contains(id)) kept.push_back(id);
    return kept;
}

// A null filter takes every table of contents, but an empty set takes none, unlike in
// filter_ids_by_set. Only the given list is searched, not the cells of its tables.
std::vector<std::uint64_t> collect_toc_ids(const model::BlockList& blocks,
                                           const std::unordered_set<std::uint64_t>* only) {
    std::vector<std::uint64_t> ids;
    for (const Block& block : blocks)
        if (const auto* toc = std::get_if<model::Toc>(&block);
            toc && (!only || only->contains(toc->id)))
            ids.push_back(toc->id);
    return ids;
}

// Gathers the ids of the drawing and its group members, each followed by the ids from its text box
// blocks.
std::vector<std::uint64_t> collect_drawing_node_ids(const model::Drawing& drawing) {
    std::vector<std::uint64_t> ids;
    for (const model::Drawing* member : model::collect_drawing_tree(drawing)) {
        ids.push_back(member->id);
        if (member->text)
            for (const Block& block : member->text->blocks)
                push_block_ids(block, ids);
    }
    return ids;
}

// Finds the paragraphs that refer to a note, including those in text boxes. A paragraph is listed
// once even if it refers to the note several times.
std::vector<std::uint64_t> note_reference_paragraphs(const model::BlockList& blocks,
                                                     std::uint32_t note) {
    std::vector<std::uint64_t> ids;
    model::BlockCursor<const Block> cursor(blocks, model::TextBoxes::enter);
    while (const Block* block = cursor.next()) {
        const auto* paragraph = std::get_if<model::Paragraph>(block);
        if (!paragraph) continue;
        if (std::ranges::any_of(paragraph->inlines, [&](const model::Inline& item) {
                const auto* reference = std::get_if<model::NoteRef>(&item);
                return reference && reference->id == note;
            }))
            ids.push_back(paragraph->id);
    }
    return ids;
}

// Replies are left out even when they are marked resolved themselves, because only comments
// without a parent count. With resolved_only set, open roots are dropped as well.
std::vector<std::uint32_t> root_comment_ids(std::span<const model::Comment> comments,
                                            bool resolved_only) {
    std::vector<std::uint32_t> ids;
    for (const model::Comment& comment : comments)
        if (!comment.parent && (!resolved_only || comment.resolved)) ids.push_back(comment.id);
    return ids;
}

} // namespace fennory::write
