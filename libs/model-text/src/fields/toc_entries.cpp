/*
 * Builds the entries of a table of contents from the document's body paragraphs, in the order they
 * are walked. A contents list with a caption label takes the paragraphs holding a matching
 * sequence field; otherwise a level is worked out for each paragraph and those without one are
 * left out. Both ways share the same text clean-up, drop paragraphs whose text is blank, and store
 * the paragraph's id as the entry's target.
 */
#include "fennory/model/fields/toc_entries.hpp"

#include "fennory/model/fields/toc_switches.hpp"
#include "fennory/model/numbering/list_labels.hpp"
#include "fennory/model/styles/effective_formatting.hpp"
#include "fennory/text.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <unordered_map>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

std::string entry_text(const Paragraph& paragraph) {
    std::string text = paragraph_entry_text(paragraph);
    std::ranges::replace(text, '\t', ' ');
    return std::string(trim_white_space(text));
}

// Looks at the paragraph's direct inlines only; one sequence field whose identifier matches the
// label, ignoring ASCII case, is enough.
bool holds_caption(const Paragraph& paragraph, std::string_view label) {
    return std::ranges::any_of(paragraph.inlines, [&](const Inline& item) {
        const auto* field = std::get_if<Field>(&item);
        const auto* seq = field ? std::get_if<field::Seq>(&field->kind) : nullptr;
        return seq != nullptr && equals_ignoring_ascii_case(seq->identifier, label);
    });
}

// The level a paragraph is listed at, by the first rule that applies.
std::optional<std::uint8_t> entry_level(const Document& document, const Paragraph& paragraph,
                                        std::uint8_t from_level, std::uint8_t to_level,
                                        const TocSwitches& switches) {
    const ParagraphProperties& props = paragraph.props;
    if (!switches.styles.empty() && props.style)
        if (const Style* style = find_style(document.styles, *props.style)) {
            // An entry may name the style by its name or its id. A match returns the listed level
            // at once, without testing it against from_level and to_level.
            const auto listed =
                std::ranges::find_if(switches.styles, [&](const TocStyleLevel& entry) {
                    return equals_ignoring_ascii_case(entry.style, style->name) ||
                           equals_ignoring_ascii_case(entry.style, style->id);
                });
            if (listed != switches.styles.end()) return listed->level;
        }
    if (!switches.noOutlineLevels && props.outlineLevel) {
        // Outline levels count from 0 and listed levels from 1, so outline level 2 is compared as
        // 3. A level outside the range ends the search here; the heading rule is not tried.
        const unsigned level = *props.outlineLevel + 1u;
        if (*props.outlineLevel <= 8 && from_level <= level && level <= to_level)
            return static_cast<std::uint8_t>(level);
        return std::nullopt;
    }
    if (switches.noHeadings) return std::nullopt;
    // A paragraph can get here with its own outline level when outline levels are switched off.
    // The copy clears it so that the heading lookup does not see it.
    ParagraphProperties without_outline = props;
    without_outline.outlineLevel.reset();
    const auto heading = paragraph_heading_level(document, without_outline);
    if (heading && from_level <= *heading && *heading <= to_level) return heading;
    return std::nullopt;
}

} // namespace

std::optional<TocEntry> toc_entry_from_paragraph(const Paragraph& paragraph) {
    std::string text = entry_text(paragraph);
    if (text.empty()) return std::nullopt;
    TocEntry entry;
    entry.text = std::move(text);
    entry.level = 1;
    entry.target = paragraph.id;
    return entry;
}

std::vector<TocEntry> collect_toc_entries(const Document& document, const Toc& toc) {
    // The level range and switches matter only without a caption; caption entries are all given
    // level 1.
    if (!toc.caption)
        return collect_toc_entries_by_levels(document, toc.fromLevel, toc.toLevel, toc.switches);
    std::vector<TocEntry> entries;
    for (const Paragraph& paragraph : body_paragraphs(document))
        if (holds_caption(paragraph, *toc.caption))
            if (auto entry = toc_entry_from_paragraph(paragraph))
                entries.push_back(std::move(*entry));
    return entries;
}

std::vector<TocEntry> collect_toc_entries_by_levels(const Document& document,
                                                    std::uint8_t from_level, std::uint8_t to_level,
                                                    const TocSwitches& switches) {
    std::vector<TocEntry> entries;
    std::optional<std::unordered_map<std::uint64_t, std::string>> labels;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        const auto level = entry_level(document, paragraph, from_level, to_level, switches);
        if (!level) continue;
        std::string text = entry_text(paragraph);
        if (text.empty()) continue;
        // Labels are computed for the whole document when the first entry with text turns up, then
        // reused, so a document without entries skips that work.
        if (!labels) {
            labels.emplace();
            for (ListLabel& label : compute_list_labels(document))
                labels->insert_or_assign(label.blockId, std::move(label.label));
        }
        // A label with no letter or digit, such as a plain bullet, is left out. Label "1.1" and
        // text "Scope" give "1.1 Scope".
        if (const auto label = labels->find(paragraph.id);
            label != labels->end() && has_letter_or_digit(label->second))
            text = std::string(trim_white_space(label->second)) + " " + text;
        TocEntry entry;
        entry.text = std::move(text);
        entry.level = *level;
        entry.target = paragraph.id;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace fennory::model
