/*
 * Recomputes field texts for a whole document and writes them into their fields. refresh_fields
 * first counts the sequence fields of the body and applies those numbers to a copy, then evaluates
 * the other fields against tables built from that copy, so that they see the new numbers. The
 * input document stays unchanged; the caller gets results addressed by block id and offset, which
 * apply_field_results matches to fields and stores. It hands back the texts it replaced in the
 * same form.
 */
#include "fennory/model/fields/field_refresh.hpp"

#include "fennory/model/numbering/list_labels.hpp"
#include "fennory/model/styles/effective_formatting.hpp"
#include "fennory/model/walk/paragraph_text.hpp"
#include "unicode_case.hpp"

#include <algorithm>
#include <unordered_map>

namespace fennory::model {

// Collected before any counting, so a reset also takes effect at headings ahead of the field that
// carries it. The first field with a heading reset decides for its identifier; later ones are
// ignored.
std::vector<std::pair<std::string, std::uint8_t>> seq_heading_resets(const Document& document) {
    std::vector<std::pair<std::string, std::uint8_t>> resets;
    for (const Paragraph& paragraph : body_paragraphs(document))
        for (const Inline& item : paragraph.inlines) {
            const auto* field = std::get_if<Field>(&item);
            const auto* seq = field ? std::get_if<field::Seq>(&field->kind) : nullptr;
            if (seq == nullptr || !seq->headingReset) continue;
            std::string identifier = unicode_lowercase(seq->identifier);
            if (std::ranges::find(resets, identifier,
                                  &std::pair<std::string, std::uint8_t>::first) == resets.end())
                resets.emplace_back(std::move(identifier), *seq->headingReset);
        }
    return resets;
}

void evaluate_seq_fields(const Paragraph& paragraph, SequenceCounters& counters,
                         std::vector<FieldResult>& results) {
    std::uint64_t position = 0;
    for (const Inline& item : paragraph.inlines) {
        const std::uint64_t here = position;
        position += inline_width(item);
        const auto* field = std::get_if<Field>(&item);
        const auto* seq = field ? std::get_if<field::Seq>(&field->kind) : nullptr;
        if (seq == nullptr) continue;
        std::uint32_t& counter = counters[unicode_lowercase(seq->identifier)];
        // A reset wins over current. From a count of 4, a plain field gives 5, one with current
        // set then repeats 5, and one with a reset of 1 gives 1.
        if (seq->reset)
            counter = *seq->reset;
        else if (!seq->current)
            ++counter;
        // Checked only after counting, so a locked field keeps its text but still takes part in
        // the numbering.
        if (field->locked) continue;
        // A hidden field gets an empty result and not none, so that applying the results clears
        // its cached text.
        results.push_back(FieldResult{
            paragraph.id, here,
            seq->hidden
                ? std::string()
                : format_list_number(seq->format.value_or(NumberFormat::decimal), counter)});
    }
}

std::vector<FieldResult> refresh_fields(const Document& document, const PageTable& pages) {
    const auto resets = seq_heading_resets(document);
    SequenceCounters counters;
    std::vector<FieldResult> results;
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        // Resets come before the paragraph's own fields are counted. With a reset level of 2,
        // headings of level 1 and 2 set the counter to 0 and level 3 leaves it alone; the next
        // plain field then shows 1.
        if (!resets.empty())
            if (const auto level = paragraph_heading_level(document, paragraph.props))
                for (const auto& [identifier, reset] : resets)
                    if (reset >= *level) counters[identifier] = 0;
        evaluate_seq_fields(paragraph, counters, results);
    }
    Document snapshot = document;
    apply_field_results(snapshot, results);
    const FieldTables tables = build_field_tables(snapshot, pages);
    // Results found here are not written back to the snapshot, so no field sees the new text of
    // another one from this pass.
    const auto evaluate = [&](const BlockList& story) {
        for (const Paragraph& paragraph : paragraphs_in(story))
            evaluate_field(tables, paragraph, results);
    };
    evaluate(snapshot.body);
    for (const Note& note : snapshot.notes)
        evaluate(note.blocks);
    for (const Section& section : snapshot.sections)
        for (const HeaderFooterSet* set : {&section.headers, &section.footers})
            for (const auto* story : {&set->default_, &set->first, &set->even})
                if (*story) evaluate(**story);
    return results;
}

std::vector<FieldResult> apply_field_results(Document& document,
                                             const std::vector<FieldResult>& results) {
    std::vector<FieldResult> replaced;
    if (results.empty()) return replaced;
    // The groups by block, in order of first appearance.
    std::unordered_map<std::uint64_t, std::size_t> group_of;
    std::vector<std::pair<std::uint64_t, std::vector<const FieldResult*>>> groups;
    for (const FieldResult& result : results) {
        const auto [at, fresh] = group_of.try_emplace(result.block, groups.size());
        if (fresh) groups.emplace_back(result.block, std::vector<const FieldResult*>{});
        groups[at->second].second.push_back(&result);
    }
    // The first block of each id in story order, as find_block_mut finds it.
    std::unordered_map<std::uint64_t, Block*> blocks;
    walk_document_blocks(document, TextBoxes::enter, [&](Block& block) {
        if (group_of.contains(block_id(block))) blocks.try_emplace(block_id(block), &block);
        return true;
    });
    for (auto& [id, entries] : groups) {
        const auto found = blocks.find(id);
        auto* paragraph = found == blocks.end() ? nullptr : std::get_if<Paragraph>(found->second);
        if (paragraph == nullptr) continue;
        // By position, the first listed first among equals, so that one pass
        // over the fields meets them in order.
        std::ranges::stable_sort(entries, {}, &FieldResult::offset);
        auto entry = entries.begin();
        std::uint64_t position = 0;
        for (Inline& item : paragraph->inlines) {
            const std::uint64_t here = position;
            position += inline_width(item);
            auto* field = std::get_if<Field>(&item);
            if (field == nullptr || field->locked) continue;
            // Passes over results that no unlocked field took, later duplicates among them. With
            // offsets 3, 3 and 9 and fields at 3 and 9, the first entry serves the field at 3 and
            // the second is skipped on reaching 9.
            while (entry != entries.end() && (*entry)->offset < here)
                ++entry;
            // A text equal to the cached one is left out, so the returned list names only fields
            // that changed.
            if (entry == entries.end() || (*entry)->offset != here ||
                (*entry)->text == field->cached)
                continue;
            replaced.push_back(FieldResult{id, here, std::exchange(field->cached, (*entry)->text)});
        }
    }
    return replaced;
}

} // namespace fennory::model
