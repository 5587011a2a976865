/*
 * Builds a table-of-contents block or refreshes an existing one, and returns the command that
 * undoes it. Both handlers collect entries from the whole document, but only a refresh runs them
 * through set_pages with the page map sent in the command. Refusals leave the body and the style
 * sheet as they were.
 */
#include "handlers/field/toc.hpp"

#include "handlers/handler.hpp"
#include "handlers/style.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/ids.hpp"

#include <algorithm>
#include <fennory/text/white_space.hpp>
#include <string>
#include <utility>

namespace fennory::write {
namespace {

// An entry whose target is not in the map loses its page number, so no stale number survives.
void set_pages(std::vector<model::TocEntry>& entries,
               const std::unordered_map<std::uint64_t, std::uint32_t>& pages) {
    for (model::TocEntry& entry : entries) {
        const auto page = pages.find(entry.target);
        entry.page = page == pages.end() ? std::nullopt : std::optional(page->second);
    }
}

} // namespace

HandlerResult insert_toc(DocState& state, const InsertToc& command, ChangeSet& changes) {
    const std::uint8_t from = std::clamp<std::uint8_t>(command.fromLevel.value_or(1), 1, 9);
    // The lower bound is the clamped `from`, so the range is never inverted: fromLevel 5 without
    // toLevel gives 5 to 5, not 5 to 3.
    const std::uint8_t to = std::clamp<std::uint8_t>(command.toLevel.value_or(3), from, 9);
    model::Document& document = state.document;
    std::size_t position = 0;
    if (command.after) {
        // Searches top-level blocks only; an id nested inside another block is refused. Without
        // `after` the position stays 0, the start of the body.
        const auto at = std::ranges::find(document.body, *command.after, &model::block_id);
        if (at == document.body.end()) return refused(unknown_block(*command.after));
        position = static_cast<std::size_t>(at - document.body.begin()) + 1;
    }
    // Copied before the ensure calls below add styles, as both the failure path and the undo need
    // the earlier sheet.
    model::StyleSheet old_styles = model::clone_style_sheet(document.styles);
    std::optional<std::string> caption;
    // A caption of white space alone counts as none; any other is kept untrimmed.
    if (command.caption && !text::trim_white_space(*command.caption).empty())
        caption = command.caption;
    if (caption)
        ensure_builtin_style(document, "TableofFigures");
    else
        ensure_toc_styles(document, to);
    IdAllocator ids = new_id_allocator(state, changes, {});
    auto id = assign_node_id(ids, document, changes, command.newId);
    if (!id) {
        document.styles = std::move(old_styles);
        return refused(std::move(id.error()));
    }
    model::Toc toc{
        .id = *id,
        .fromLevel = from,
        .toLevel = to,
        .title = command.title && !command.title->empty() ? command.title : std::nullopt,
        .entries = {},
        .caption = std::move(caption),
        .switches = {},
    };
    toc.entries = model::collect_toc_entries(document, toc);
    document.body.insert(document.body.begin() + static_cast<std::ptrdiff_t>(position),
                         std::move(toc));
    const std::uint64_t inserted[] = {*id};
    record_inserted_blocks(changes, state, std::nullopt, position, inserted, {});
    return add_styles_restore(document, DeleteBlocks{.ids = {*id}}, std::move(old_styles), changes);
}

HandlerResult update_toc(DocState& state, const UpdateToc& command, ChangeSet& changes) {
    model::Block* block = find_block(state, command.id);
    if (!block) return refused(unknown_block(command.id));
    auto* toc = std::get_if<model::Toc>(block);
    if (!toc)
        return refused(
            invalid_command("block " + std::to_string(command.id) + " is not a table of contents"));
    // Copied before the entries are replaced; the block keeps its id, so the undo can address it
    // by command.id.
    model::Toc old = *toc;
    std::vector<model::TocEntry> entries = model::collect_toc_entries(state.document, *toc);
    set_pages(entries, build_page_map(command.pages));
    toc->entries = std::move(entries);
    changes.mark_changed(command.id);
    return ReplaceBlocks{.ids = {command.id}, .blocks = {to_new_block(std::move(old))}};
}

} // namespace fennory::write
