/*
 * Rewrites the blocks of one story after styles have been removed, once for paragraphs and runs
 * and once for tables. Both passes enter text boxes, test references against the removed ids and
 * append the ids of changed blocks to the caller's list without clearing it.
 */
#include "fennory/model/style_removal.hpp"

#include "fennory/model/walk.hpp"

#include <algorithm>

namespace fennory::model {
namespace {

// An unset reference matches nothing.
bool names_removed(const std::optional<std::string>& style, const RemovedStyles& removed) {
    return style && std::ranges::find(removed.ids, *style) != removed.ids.end();
}

} // namespace

void replace_text_style_references(std::vector<Block>& blocks, const RemovedStyles& removed,
                                   std::vector<std::uint64_t>& changed) {
    if (removed.ids.empty()) return;
    walk_blocks(blocks, TextBoxes::enter, [&](Block& block) {
        auto* paragraph = std::get_if<Paragraph>(&block);
        if (paragraph == nullptr) return true;
        bool changed_here = false;
        if (names_removed(paragraph->props.style, removed)) {
            // The replacement may itself be unset, which clears the reference and leaves the
            // paragraph on the default style.
            paragraph->props.style = removed.replacement;
            changed_here = true;
        }
        for (Inline& item : paragraph->inlines) {
            auto* run = std::get_if<Run>(&item);
            if (run != nullptr && names_removed(run->style, removed)) {
                // Runs do not take the replacement, because it names a paragraph style.
                run->style.reset();
                changed_here = true;
            }
        }
        // Reported once, however many references in the paragraph changed.
        if (changed_here) changed.push_back(paragraph->id);
        return true;
    });
}

void clear_table_style_references(std::vector<Block>& blocks, const RemovedStyles& removed,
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

} // namespace fennory::model
