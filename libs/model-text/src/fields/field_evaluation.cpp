/*
 * Computes the text for document property, cross-reference, note reference and style reference
 * fields from one set of lookup tables. build_field_tables runs first, over a document and its
 * page table; evaluate_field then goes through a paragraph and hands its unlocked fields to the
 * helper for their kind. The helpers share the tables: a bookmark name leads to a paragraph id,
 * and the id to a body position, list label, section or page. The tables hold pointers into the
 * document and page table, so both must outlive them and stay unchanged.
 */
#include "fennory/model/fields/field_evaluation.hpp"

#include "anchors/anchor_index.hpp"
#include "fennory/model/fields/toc_switches.hpp"
#include "fennory/model/numbering/list_labels.hpp"
#include "fennory/model/records/doc_properties.hpp"
#include "fennory/model/styles/effective_formatting.hpp"
#include "fennory/model/upkeep/section_upkeep.hpp"
#include "fennory/model/walk/paragraph_text.hpp"
#include "fennory/text.hpp"
#include "fields/instruction_text.hpp"
#include "unicode_case.hpp"

#include <algorithm>

namespace fennory::model {

using fennory::text::equals_ignoring_ascii_case;
using fennory::text::trim_white_space;
namespace {

// The section index of each top-level body block, counted before the
// block's own section end, and never beyond the last section.
template <class Visit>
void walk_body_sections(const Document& document, Visit&& visit) {
    const std::size_t count = document.sections.size();
    std::size_t index = 0;
    for (const Block& block : document.body) {
        if (!visit(block, count == 0 ? 0 : std::min(index, count - 1))) return;
        const auto* paragraph = std::get_if<Paragraph>(&block);
        // The block that ends a section still belongs to it, so the index moves only after the
        // visit. An end mark counts only if it names the current section: a mark for section B met
        // while in A changes nothing.
        if (paragraph != nullptr && paragraph->props.sectionEnd && index + 1 < count &&
            *paragraph->props.sectionEnd == document.sections[index].id)
            ++index;
    }
}

// The page number in the number format of the body section, decimal
// outside the body or without sections.
std::string page_text(const Document& document, std::optional<std::size_t> section,
                      std::uint32_t page) {
    // The section index is used unchecked, so it has to come from walk_body_sections over the same
    // document, which keeps it in range.
    NumberFormat format = NumberFormat::decimal;
    if (section && !document.sections.empty())
        format = document.sections[*section].pageNumberFormat.value_or(NumberFormat::decimal);
    return format_list_number(format, page);
}

std::string without_trailing_marks(std::string_view label) {
    while (!label.empty() && (label.back() == '.' || label.back() == ')'))
        label.remove_suffix(1);
    return std::string(label);
}

// Null covers both a kind that is not in this list and a property that is not set. Otherwise the
// pointer refers into the given properties and lasts only as long as they do.
const std::string* shown_property(const CoreProperties& properties, const FieldKind& kind) {
    const std::optional<std::string>* property = nullptr;
    if (std::holds_alternative<field::Author>(kind)) property = &properties.author;
    if (std::holds_alternative<field::Title>(kind)) property = &properties.title;
    if (std::holds_alternative<field::Subject>(kind)) property = &properties.subject;
    if (std::holds_alternative<field::Keywords>(kind)) property = &properties.keywords;
    if (std::holds_alternative<field::Comments>(kind)) property = &properties.description;
    if (std::holds_alternative<field::LastSavedBy>(kind)) property = &properties.lastModifiedBy;
    return property != nullptr && *property ? &**property : nullptr;
}

// The table is keyed by lowercased name, so the name must go through the same unicode_lowercase as
// in build_field_tables.
const BookmarkRange* lookup_bookmark(const FieldTables& tables, std::string_view name) {
    const auto found = tables.bookmarks.find(unicode_lowercase(name));
    return found == tables.bookmarks.end() ? nullptr : &found->second;
}

// "above" or "below": where the bookmark starts seen from the field.
std::string_view relative_word(const FieldTables& tables, const BookmarkRange& range,
                               std::uint64_t field_paragraph, std::uint64_t field_position) {
    // Only body paragraphs have a position, so a field or bookmark start elsewhere, such as in a
    // header, gives "above". Within one paragraph the offsets decide: a bookmark starting at 4 is
    // above a field at 9, and one starting exactly at 9 is below it.
    const auto here = tables.positions.find(field_paragraph);
    const auto there = tables.positions.find(range.startParagraph);
    if (here == tables.positions.end() || there == tables.positions.end() ||
        there->second < here->second ||
        (there->second == here->second && range.startOffset < field_position))
        return "above";
    return "below";
}

std::string joined(const std::vector<std::string>& components) {
    std::string text;
    for (const std::string& component : components) {
        if (!text.empty()) text += '.';
        text += component;
    }
    return text;
}

// The full number wins over the relative one, and both win over the plain number. Position adds
// its word after the number, or stands alone when no number is asked for. An unknown bookmark
// gives the missing reference text whatever the switches.
std::string ref_result(const FieldTables& tables, const field::Ref& ref, std::uint64_t paragraph,
                       std::uint64_t position) {
    const BookmarkRange* range = lookup_bookmark(tables, ref.bookmark);
    if (range == nullptr) return std::string(missing_reference_text);
    std::string text;
    if (ref.number || ref.relative || ref.full) {
        std::vector<std::string> context = ref_number_context(tables, range->startParagraph);
        if (ref.relative && !ref.full) {
            const std::vector<std::string> own = ref_number_context(tables, paragraph);
            // The limit stops short of the target's last component, so a reference to an item from
            // within that same item still shows a number. With target {"2", "b", "i"} and own
            // {"2", "a"}, the limit is 2, one component is common, and "b.i" is shown.
            const std::size_t limit =
                std::min(own.size(), context.empty() ? std::size_t{0} : context.size() - 1);
            std::size_t common = 0;
            while (common < limit && context[common] == own[common])
                ++common;
            context.erase(context.begin(), context.begin() + static_cast<std::ptrdiff_t>(common));
        } else if (!ref.relative && !ref.full && !context.empty()) {
            // For the plain number, {"2", "b"} is cut to {"b"}. That component is shown only if
            // the target has no label of its own; otherwise the label below is used.
            context.erase(context.begin(), context.end() - 1);
        }
        if (context.empty()) {
            text = bookmark_text_in(*tables.anchors, *range);
        } else if (ref.full || ref.relative) {
            text = joined(context);
        } else if (const auto label = tables.labels.find(range->startParagraph);
                   label != tables.labels.end()) {
            // The label keeps its inner marks and loses its closing ones, so "2.b)" shows as "2.b"
            // here and not as the component "b".
            text = without_trailing_marks(label->second);
        } else {
            text = context.front();
        }
    } else if (!ref.position) {
        text = bookmark_text_in(*tables.anchors, *range);
    }
    if (!ref.position) return text;
    const std::string_view word = relative_word(tables, *range, paragraph, position);
    return text.empty() ? std::string(word) : text + " " + std::string(word);
}

std::string page_ref_result(const FieldTables& tables, const field::PageRef& ref) {
    const BookmarkRange* range = lookup_bookmark(tables, ref.bookmark);
    if (range == nullptr) return std::string(missing_reference_text);
    const auto page = tables.pages->find(range->startParagraph);
    // An empty text makes evaluate_field add no result, so a target without a known page leaves
    // the field's cached text alone.
    if (page == tables.pages->end()) return {};
    const auto section = tables.bodySections.find(range->startParagraph);
    return page_text(*tables.document,
                     section == tables.bodySections.end()
                         ? std::nullopt
                         : std::optional<std::size_t>(section->second),
                     page->second);
}

std::string note_ref_result(const FieldTables& tables, const field::NoteRef& ref) {
    const BookmarkRange* range = lookup_bookmark(tables, ref.bookmark);
    if (range == nullptr) return std::string(missing_reference_text);
    const auto note = first_note_in(*tables.anchors, *range);
    const auto label = note ? tables.noteLabels.find(*note) : tables.noteLabels.end();
    if (label == tables.noteLabels.end()) return std::string(missing_reference_text);
    return label->second;
}

std::string style_ref_result(const FieldTables& tables, const field::StyleRef& ref,
                             std::uint64_t paragraph) {
    const Paragraph* found = find_styleref_paragraph(tables, paragraph, ref.style, ref.last);
    if (found == nullptr) return std::string(missing_style_text);
    if (!ref.number) return std::string(trim_white_space(paragraph_entry_text(*found)));
    const auto label = tables.labels.find(found->id);
    return label == tables.labels.end() ? std::string() : without_trailing_marks(label->second);
}

} // namespace

FieldTables build_field_tables(const Document& document, const PageTable& pages) {
    FieldTables tables;
    tables.document = &document;
    tables.pages = &pages;
    for (BookmarkRange& range : collect_bookmarks(document)) {
        // The key is made first because the range, whose name it reads, is moved from next. Of two
        // bookmarks whose names differ only in case, the later one replaces the earlier.
        std::string key = unicode_lowercase(range.name);
        tables.bookmarks.insert_or_assign(std::move(key), std::move(range));
    }
    for (const Paragraph& paragraph : body_paragraphs(document)) {
        // The position is the index the paragraph is about to get in paragraphs, so it must be
        // taken before the push.
        tables.positions.insert_or_assign(paragraph.id, tables.paragraphs.size());
        tables.paragraphs.push_back(&paragraph);
    }
    for (ListLabel& label : compute_list_labels(document))
        tables.labels.insert_or_assign(label.blockId, std::move(label.label));
    tables.noteLabels = note_reference_labels(document);
    tables.anchors = std::make_shared<const AnchorIndex>(document);
    walk_body_sections(document, [&](const Block& block, std::size_t index) {
        // Nested blocks, those in text boxes included, get the section of the top-level block that
        // holds them. For a repeated id the first entry stays.
        BlockCursor<const Block> cursor(block, TextBoxes::enter);
        while (const Block* each = cursor.next())
            tables.bodySections.try_emplace(block_id(*each), index);
        return true;
    });
    return tables;
}

void evaluate_field(const FieldTables& tables, const Paragraph& paragraph,
                    std::vector<FieldResult>& results) {
    std::uint64_t position = 0;
    for (const Inline& item : paragraph.inlines) {
        // The offset is where the item starts, taken before its width is added.
        // apply_field_results counts the same way and finds the field by this number, so the two
        // loops must stay in step.
        const std::uint64_t here = position;
        position += inline_width(item);
        const auto* field = std::get_if<Field>(&item);
        if (field == nullptr || field->locked) continue;
        std::string text;
        if (const std::string* property =
                shown_property(tables.document->properties, field->kind)) {
            text = *property;
        } else if (const auto* doc_property = std::get_if<field::DocProperty>(&field->kind)) {
            if (const std::string* value =
                    doc_property_text(tables.document->properties, doc_property->name))
                text = *value;
        } else if (const auto* ref = std::get_if<field::Ref>(&field->kind)) {
            text = ref_result(tables, *ref, paragraph.id, here);
        } else if (const auto* page_ref = std::get_if<field::PageRef>(&field->kind)) {
            text = page_ref_result(tables, *page_ref);
        } else if (const auto* note_ref = std::get_if<field::NoteRef>(&field->kind)) {
            text = note_ref_result(tables, *note_ref);
        } else if (const auto* style_ref = std::get_if<field::StyleRef>(&field->kind)) {
            text = style_ref_result(tables, *style_ref, paragraph.id);
        }
        if (!text.empty()) results.push_back(FieldResult{paragraph.id, here, std::move(text)});
    }
}

// Numbers notes by their first reference in the body, with a separate count for endnotes: a
// footnote, an endnote and another footnote get "1", "i" and "2". A repeated reference keeps the
// label of its first use.
std::unordered_map<std::uint32_t, std::string> note_reference_labels(const Document& document) {
    std::unordered_map<std::uint32_t, std::string> labels;
    std::uint32_t footnotes = 0;
    std::uint32_t endnotes = 0;
    for (const Paragraph& paragraph : body_paragraphs(document))
        for (const Inline& item : paragraph.inlines) {
            const auto* ref = std::get_if<NoteRef>(&item);
            if (ref == nullptr || labels.contains(ref->id)) continue;
            labels.emplace(ref->id, ref->kind == NoteKind::end
                                        ? format_list_number(NumberFormat::lowerRoman, ++endnotes)
                                        : format_list_number(NumberFormat::decimal, ++footnotes));
        }
    return labels;
}

std::vector<std::string> ref_number_context(const FieldTables& tables, std::uint64_t block_id) {
    const auto at = tables.positions.find(block_id);
    if (at == tables.positions.end()) return {};
    const auto label_of = [&](const Paragraph& paragraph) {
        const auto label = tables.labels.find(paragraph.id);
        return number_component(label == tables.labels.end() ? std::string_view() : label->second);
    };
    const Paragraph& target = *tables.paragraphs[at->second];
    std::vector<std::string> context;
    if (!target.props.numbering) {
        // A label can exist without numbering on the paragraph itself. There is then no list or
        // level to search back with, so its own component stands alone.
        if (tables.labels.contains(target.id)) context.push_back(label_of(target));
        return context;
    }
    const std::uint32_t list = target.props.numbering->numId;
    std::uint8_t level = target.props.numbering->level;
    context.push_back(label_of(target));
    // Walks back, taking the nearest earlier item of the same list at each lower level, until
    // level 0 is reached. For a level 2 target preceded by items at levels 0, 1, 1 and 2, it takes
    // the second level 1 item and then the level 0 item.
    for (std::size_t i = at->second; i-- > 0 && level > 0;) {
        const Paragraph& before = *tables.paragraphs[i];
        const auto& numbering = before.props.numbering;
        if (!numbering || numbering->numId != list || numbering->level >= level) continue;
        context.push_back(label_of(before));
        level = numbering->level;
    }
    // The components were gathered from the inside out. Empty ones, from items without a label,
    // would leave stray dots in joined.
    std::ranges::reverse(context);
    std::erase_if(context, [](const std::string& component) { return component.empty(); });
    return context;
}

// Reduces a label to its last component: "1.a." gives "a", and "(2)(b)" is trimmed to "2)(b", cut
// into "2", "" and "b", and gives "b". Text without separators comes back whole, and a label made
// only of marks gives an empty string.
std::string number_component(std::string_view label) {
    const auto trimmed = [](char c) { return c == ' ' || c == '(' || c == ')' || c == '.'; };
    while (!label.empty() && trimmed(label.front()))
        label.remove_prefix(1);
    while (!label.empty() && trimmed(label.back()))
        label.remove_suffix(1);
    std::string_view last;
    std::string_view rest = label;
    for (;;) {
        const std::size_t cut = rest.find_first_of(".)(");
        const std::string_view piece = rest.substr(0, cut);
        if (!piece.empty()) last = piece;
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    return std::string(last.empty() ? label : last);
}

std::string page_number_text(const Document& document, std::uint64_t block_id, std::uint32_t page) {
    std::optional<std::size_t> section;
    walk_body_sections(document, [&](const Block& block, std::size_t index) {
        if (!block_holds(block, block_id)) return true;
        section = index;
        return false;
    });
    return page_text(document, section, page);
}

std::optional<std::uint32_t> first_note_in_bookmark(const Document& document,
                                                    const BookmarkRange& range) {
    return first_note_in(AnchorIndex(document), range);
}

bool matches_styleref(const Document& document, const Paragraph& paragraph,
                      std::string_view style) {
    const std::string_view wanted = trim_white_space(style);
    const auto& id = paragraph.props.style;
    // A style text of digits (an optional "+" first) up to 255 names a
    // heading level.
    if (const auto number = read_decimal_integer<std::uint8_t>(wanted)) {
        // The level alone is not enough: the style id must also begin with "heading", so "2" does
        // not match a level 2 paragraph under another style id. A number that fails here is not
        // tried as a style name.
        const auto level = paragraph_heading_level(document, paragraph.props);
        return level && *level == *number && id && id->size() >= 7 &&
               equals_ignoring_ascii_case(std::string_view(*id).substr(0, 7), "heading");
    }
    if (!id) return equals_ignoring_ascii_case(wanted, "normal");
    if (equals_ignoring_ascii_case(*id, wanted)) return true;
    const Style* named = find_style(document.styles, *id);
    return named != nullptr && equals_ignoring_ascii_case(named->name, wanted);
}

// The search order depends on where the field stands: in the body, in a header or footer, or
// elsewhere. The last flag has an effect only for headers and footers.
const Paragraph* find_styleref_paragraph(const FieldTables& tables, std::uint64_t block_id,
                                         std::string_view style, bool last) {
    const Document& document = *tables.document;
    const auto& body = tables.paragraphs;
    const auto matches = [&](const Paragraph* paragraph) {
        return matches_styleref(document, *paragraph, style);
    };
    if (const auto at = tables.positions.find(block_id); at != tables.positions.end()) {
        // Counting from one past the position makes the first step test the field's own paragraph,
        // then earlier ones, nearest first. Only if none matches does the search turn forwards.
        for (std::size_t i = at->second + 1; i-- > 0;)
            if (matches(body[i])) return body[i];
        for (std::size_t i = at->second; i < body.size(); ++i)
            if (matches(body[i])) return body[i];
        return nullptr;
    }
    if (const auto section = section_of_header_footer_block(document, block_id)) {
        const std::vector<const Paragraph*> own = section_paragraphs(document, *section);
        // A header or footer gets one result for all its pages, so the first paragraph of the
        // section with a known page decides which page is searched.
        const auto known = std::ranges::find_if(
            own, [&](const Paragraph* paragraph) { return tables.pages->contains(paragraph->id); });
        if (known != own.end()) {
            // Holds at least the paragraph just found, which is why front() below needs no check
            // for an empty list.
            const std::vector<const Paragraph*> on_page =
                paragraphs_on_page(own, *tables.pages, tables.pages->at((*known)->id));
            if (last) {
                for (auto it = on_page.rbegin(); it != on_page.rend(); ++it)
                    if (matches(*it)) return *it;
            } else {
                for (const Paragraph* paragraph : on_page)
                    if (matches(paragraph)) return paragraph;
            }
            // Nothing on the page matched, so the search goes back from the page's first
            // paragraph, into earlier sections too. Without a known position j is 0 and the loop
            // does not run.
            const auto first = tables.positions.find(on_page.front()->id);
            const std::size_t j = first == tables.positions.end() ? 0 : first->second;
            for (std::size_t i = j; i-- > 0;)
                if (matches(body[i])) return body[i];
        }
        // Reached when no page is known, or when neither the page nor the body before it matched;
        // the whole section is tried from its top.
        for (const Paragraph* paragraph : own)
            if (matches(paragraph)) return paragraph;
        return nullptr;
    }
    // The id is in neither the body nor a header or footer, so there is no place to search from
    // and the first match wins.
    for (const Paragraph* paragraph : body)
        if (matches(paragraph)) return paragraph;
    return nullptr;
}

// Keeps document order, which find_styleref_paragraph relies on to tell the first match on a page
// from the last. Text boxes are skipped here, unlike in the section table.
std::vector<const Paragraph*> section_paragraphs(const Document& document, std::size_t section) {
    std::vector<const Paragraph*> paragraphs;
    walk_body_sections(document, [&](const Block& block, std::size_t index) {
        if (index != section) return true;
        BlockCursor<const Block> cursor(block, TextBoxes::skip);
        while (const Block* each = cursor.next())
            if (const auto* paragraph = std::get_if<Paragraph>(each))
                paragraphs.push_back(paragraph);
        return true;
    });
    return paragraphs;
}

std::vector<const Paragraph*> paragraphs_on_page(const std::vector<const Paragraph*>& paragraphs,
                                                 const PageTable& pages, std::uint32_t page) {
    std::vector<const Paragraph*> on_page;
    for (const Paragraph* paragraph : paragraphs)
        if (const auto found = pages.find(paragraph->id);
            found != pages.end() && found->second == page)
            on_page.push_back(paragraph);
    return on_page;
}

} // namespace fennory::model
