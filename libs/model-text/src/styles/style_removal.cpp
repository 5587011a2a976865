/*
 * Removes a style from a document and repairs the blocks that named it. remove_document_style
 * edits a cloned style sheet and runs its checks there; after the last one passes it moves the
 * clone into the document and sweeps the stories, so an error leaves the document as it was. Both
 * sweeps read the same RemovedStyles value, the removed ids with an optional replacement, and
 * append the ids of the blocks they change to one list. blocks_with_style changes nothing and
 * answers which blocks stand on a given style.
 */
#include "fennory/model/styles/style_removal.hpp"

#include "fennory/model/records/copy.hpp"
#include "fennory/model/records/document.hpp"
#include "fennory/model/styles/effective_formatting.hpp"
#include "fennory/model/styles/style_operations.hpp"
#include "fennory/model/walk/walk.hpp"

#include <algorithm>

namespace fennory::model {
namespace {

bool names_removed(const std::optional<std::string>& style, const RemovedStyles& removed) {
    return style && std::ranges::find(removed.ids, *style) != removed.ids.end();
}

bool is_paragraph_or_linked(const Style& style) {
    return comparable_style_kind(style.kind) == StyleKind::paragraph;
}

} // namespace

// A paragraph takes the replacement, which may be empty and then leaves it without a style. Runs
// are cleared instead, because the replacement has been checked to be a paragraph or linked style.
void replace_text_style_references(BlockList& blocks, const RemovedStyles& removed,
                                   std::vector<std::uint64_t>& changed) {
    if (removed.ids.empty()) return;
    walk_blocks(blocks, TextBoxes::enter, [&](Block& block) {
        auto* paragraph = std::get_if<Paragraph>(&block);
        if (paragraph == nullptr) return true;
        bool changed_here = false;
        if (names_removed(paragraph->props.style, removed)) {
            paragraph->props.style = removed.replacement;
            changed_here = true;
        }
        for (Inline& item : paragraph->inlines) {
            auto* run = std::get_if<Run>(&item);
            if (run != nullptr && names_removed(run->style, removed)) {
                run->style.reset();
                changed_here = true;
            }
        }
        // The flag gathers both kinds of change, so a paragraph whose own style and two runs were
        // affected is still listed once.
        if (changed_here) changed.push_back(paragraph->id);
        return true;
    });
}

// Tables lose the reference and get no replacement, since the replacement is never a table style.
void clear_table_style_references(BlockList& blocks, const RemovedStyles& removed,
                                  std::vector<std::uint64_t>& changed) {
    if (removed.ids.empty()) return;
    walk_blocks(blocks, TextBoxes::enter, [&](Block& block) {
        auto* table = std::get_if<Table>(&block);
        if (table != nullptr && names_removed(table->props.style, removed)) {
            table->props.style.reset();
            changed.push_back(table->id);
        }
        return true;
    });
}

// An id that the sheet does not hold gives an empty list.
std::vector<std::uint64_t> blocks_with_style(const Document& document, std::string_view id) {
    std::vector<std::uint64_t> users;
    const StyleSheet& sheet = document.styles;
    const Style* style = find_style(sheet, id);
    if (style == nullptr) return users;
    // A linked style can reach a run under two ids, its own and that of its partner. For a linked
    // style A with link B, a run naming A or B makes its paragraph a user. The views point into
    // the sheet, which stays unchanged here.
    std::vector<std::string_view> run_styles;
    if (style->kind == StyleKind::character || style->kind == StyleKind::linked)
        run_styles.push_back(style->id);
    if (style->kind == StyleKind::linked && style->link) run_styles.push_back(*style->link);
    const bool paragraph_kind = is_paragraph_or_linked(*style);

    const auto uses_style = [&](const Paragraph& paragraph) {
        // A paragraph without a style, or naming a missing one, stands on the
        // default paragraph style.
        if (paragraph_kind) {
            const Style* base = paragraph_base_style(sheet, paragraph.props);
            if (base != nullptr && base->id == id) return true;
        }
        return std::ranges::any_of(paragraph.inlines, [&](const Inline& item) {
            const auto* run = std::get_if<Run>(&item);
            return run != nullptr && run->style &&
                   std::ranges::find(run_styles, *run->style) != run_styles.end();
        });
    };
    walk_document_blocks(document, TextBoxes::skip, [&](const Block& block) {
        if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            if (uses_style(*paragraph)) users.push_back(paragraph->id);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            if (style->kind == StyleKind::table && table->props.style == id)
                users.push_back(table->id);
        }
        return true;
    });
    return users;
}

std::expected<std::vector<std::uint64_t>, StyleError>
remove_document_style(Document& document, std::string_view id,
                      std::optional<std::string_view> replacement) {
    // An empty replacement means none was given, so it is not looked up as an id.
    if (replacement && replacement->empty()) replacement.reset();
    if (replacement) {
        const Style* target = find_style(document.styles, *replacement);
        if (target == nullptr)
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        if (!is_paragraph_or_linked(*target))
            return std::unexpected(
                style_error::WrongKind{std::string(*replacement), StyleKind::paragraph});
        if (*replacement == id)
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
    }
    // remove_style changes the sheet it is given and a check below can still fail, hence the
    // clone.
    StyleSheet sheet = clone_style_sheet(document.styles);
    auto removed_styles = remove_style(sheet, id);
    if (!removed_styles) return std::unexpected(removed_styles.error());

    RemovedStyles removed;
    for (const Style& style : *removed_styles)
        removed.ids.push_back(style.id);
    if (replacement) {
        // The removal returns a list, so the replacement is compared with each removed id and not
        // just the requested one.
        if (std::ranges::find(removed.ids, *replacement) != removed.ids.end())
            return std::unexpected(style_error::UnknownStyle{std::string(*replacement)});
        // The default is looked up in the sheet as it stands after the removal. If the replacement
        // is that default, removed.replacement stays empty and the paragraphs fall back to it
        // without naming it.
        const Style* default_paragraph = default_style_of_kind(sheet, StyleKind::paragraph);
        if (default_paragraph == nullptr || default_paragraph->id != *replacement)
            removed.replacement = std::string(*replacement);
    }
    // No error is returned from here on. The id and replacement views may point into the sheet
    // being replaced, so neither is read below; the replacement was copied into a string.
    document.styles = std::move(sheet);

    std::vector<std::uint64_t> changed;
    for (BlockList& story : stories_mut(document)) {
        replace_text_style_references(story, removed, changed);
        clear_table_style_references(story, removed, changed);
    }
    return changed;
}

} // namespace fennory::model
