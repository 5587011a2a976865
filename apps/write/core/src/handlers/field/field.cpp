/*
 * Writes new cached texts into fields, either just the values a command names or, on a refresh,
 * computed results and tables of contents as well. update_fields checks all named positions first,
 * so an unknown one is refused before any field changes. The inverse carries the replaced texts as
 * plain values without a refresh, so undoing puts back what was stored and computes nothing anew.
 */
#include "handlers/field/field.hpp"

#include "handlers/handler.hpp"
#include "primitives/block_tree.hpp"
#include "primitives/inline_range.hpp"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

namespace fennory::write {
namespace {

using model::FieldResult;

// The later steps count on this check: update_fields dereferences its lookups without testing them
// again.
std::expected<void, EngineError> check_values(DocState& state,
                                              const std::vector<FieldValue>& values) {
    for (const auto& [block, offset, text] : values) {
        auto paragraph = expect_paragraph(state, block);
        if (!paragraph) return std::unexpected(std::move(paragraph.error()));
        if (auto field = field_at(**paragraph, offset); !field)
            return std::unexpected(std::move(field.error()));
    }
    return {};
}

std::vector<FieldValue> as_values(std::vector<FieldResult> results) {
    std::vector<FieldValue> values;
    values.reserve(results.size());
    for (FieldResult& result : results)
        values.emplace_back(result.block, cap_offset(result.offset), std::move(result.text));
    return values;
}

struct PairKey {
    std::uint64_t block;
    std::uint64_t offset;
    bool operator==(const PairKey&) const = default;
};
// Without the multiplication, the pairs (1, 2) and (2, 1) would both give 3 before hashing.
// Equality compares both parts, so a collision costs time but never mixes up two fields.
struct PairHash {
    std::size_t operator()(const PairKey& key) const {
        return std::hash<std::uint64_t>{}(key.block * 0x9E3779B97F4A7C15ull ^ key.offset);
    }
};

HandlerResult refresh(DocState& state, const UpdateFields& command, const FieldRefresh& refresh,
                      ChangeSet& changes) {
    model::Document& document = state.document;
    const model::PageTable pages = build_page_map(refresh.pages);
    // No block list means that every field is refreshed, while an empty list lets no computed
    // result through.
    std::optional<std::unordered_set<std::uint64_t>> only;
    if (refresh.blocks) only.emplace(refresh.blocks->begin(), refresh.blocks->end());
    std::unordered_set<PairKey, PairHash> given;
    for (const auto& [block, offset, text] : command.values)
        given.insert({block, offset});

    std::vector<FieldResult> results = model::refresh_fields(document, pages);
    // A value named by the command replaces the computed one for the same position. Named values
    // are added after this filter, so they apply even in blocks outside the list.
    std::erase_if(results, [&](const FieldResult& result) {
        return (only && !only->contains(result.block)) ||
               given.contains({result.block, result.offset});
    });
    for (const auto& [block, offset, text] : command.values)
        results.push_back({.block = block, .offset = offset, .text = text});
    std::vector<FieldResult> replaced = model::apply_field_results(document, results);
    for (const FieldResult& result : replaced)
        changes.mark_changed(result.block);

    std::vector<WriteCommand> inverses;
    inverses.push_back(
        UpdateFields{.values = as_values(std::move(replaced)), .refresh = std::nullopt});
    for (const std::uint64_t id : collect_toc_ids(document.body, only ? &*only : nullptr)) {
        auto* toc = std::get_if<model::Toc>(find_block(state, id));
        if (!toc) continue;
        std::vector<model::TocEntry> entries = model::collect_toc_entries(document, *toc);
        // An entry whose target is not in the page table keeps the page it was collected with.
        for (model::TocEntry& entry : entries)
            if (const auto page = pages.find(entry.target); page != pages.end())
                entry.page = page->second;
        // An unchanged table is neither marked changed nor given an inverse, so a refresh that
        // alters no table returns the plain UpdateFields.
        if (entries == toc->entries) continue;
        model::Toc old = *toc;
        toc->entries = std::move(entries);
        changes.mark_changed(id);
        inverses.push_back(ReplaceBlocks{.ids = {id}, .blocks = {to_new_block(std::move(old))}});
    }
    if (inverses.size() == 1) return std::move(inverses.front());
    return reversed_compound(std::move(inverses));
}

} // namespace

std::expected<model::Field*, EngineError> field_at(model::Paragraph& paragraph,
                                                   std::uint64_t offset) {
    std::uint64_t at = 0;
    for (model::Inline& item : paragraph.inlines) {
        const std::uint64_t width = model::inline_width(item);
        // An empty run shares its offset with the item after it. With a run "abc", an empty run
        // and a field, the field is at offset 3; without the skip the empty run would match first
        // and end the search.
        if (const auto* run = std::get_if<model::Run>(&item); run && width == 0) continue;
        if (at == offset) {
            if (auto* field = std::get_if<model::Field>(&item)) return field;
            break;
        }
        // The offset lies inside a wider item. With a run "abcd" and offset 2 the position goes
        // from 0 to 4, past the offset, so no field can start there.
        if (at > offset) break;
        at += width;
    }
    return std::unexpected(invalid_command("no field at " + std::to_string(offset) + " in block " +
                                           std::to_string(paragraph.id)));
}

HandlerResult update_fields(DocState& state, const UpdateFields& command, ChangeSet& changes) {
    if (auto checked = check_values(state, command.values); !checked)
        return refused(std::move(checked.error()));
    if (command.refresh) {
        auto inverse = refresh(state, command, *command.refresh, changes);
        flag_changed_comment_text(state.document, changes);
        return inverse;
    }
    std::vector<FieldValue> old;
    old.reserve(command.values.size());
    for (const auto& [block, offset, text] : command.values) {
        model::Field& field = **field_at(*find_paragraph(state, block), offset);
        old.emplace_back(block, offset, std::exchange(field.cached, text));
        changes.mark_changed(block);
    }
    // Order matters when one field is named twice. If "A" becomes "B" and then "C", the saved
    // texts are "A", "B"; reversed, the undo writes "B" first and ends with "A".
    std::ranges::reverse(old);
    flag_changed_comment_text(state.document, changes);
    return UpdateFields{.values = std::move(old), .refresh = std::nullopt};
}

} // namespace fennory::write
