#pragma once

// Computing the results of the fields the model can derive from the
// document itself: document properties, references to bookmarks (text,
// list number, page, note number) and style references. Page, date, time
// and file fields are left to the caller; sequence fields to the refresh.

#include "fennory/model/anchors/bookmarks.hpp"
#include "fennory/model/records/document.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fennory::model {

inline constexpr std::string_view missing_reference_text = "Error! Reference source not found.";
inline constexpr std::string_view missing_style_text =
    "Error! No text of specified style in document.";

struct FieldResult {
    // The paragraph holding the field and the field's position in it.
    std::uint64_t block = 0;
    std::uint64_t offset = 0;
    std::string text;

    bool operator==(const FieldResult&) const = default;
};

// Block id of a paragraph → page number, as the caller knows them.
using PageTable = std::unordered_map<std::uint64_t, std::uint32_t>;

struct AnchorIndex;

// The lookups of one refresh, built once from one snapshot; the document
// and page table must outlive them.
struct FieldTables {
    const Document* document = nullptr;
    // Keyed by the Unicode lower-case name; the bookmark collected last wins.
    std::unordered_map<std::string, BookmarkRange> bookmarks;
    // The body's paragraphs (table cells, not text boxes) and their indexes.
    std::vector<const Paragraph*> paragraphs;
    std::unordered_map<std::uint64_t, std::size_t> positions;
    // List labels of the body's numbered paragraphs.
    std::unordered_map<std::uint64_t, std::string> labels;
    const PageTable* pages = nullptr;
    std::unordered_map<std::uint32_t, std::string> noteLabels;
    std::shared_ptr<const AnchorIndex> anchors;
    // The body section of every block in the body, text boxes included.
    std::unordered_map<std::uint64_t, std::size_t> bodySections;
};

FieldTables build_field_tables(const Document& document, const PageTable& pages);

// Appends (paragraph, position, result) for each unlocked field of the
// paragraph whose result is not empty.
void evaluate_field(const FieldTables& tables, const Paragraph& paragraph,
                    std::vector<FieldResult>& results);

// Footnotes numbered 1, 2, 3 and endnotes i, ii, iii by their first
// reference in the body.
std::unordered_map<std::uint32_t, std::string> note_reference_labels(const Document& document);

// The list number components leading to the paragraph, root first.
std::vector<std::string> ref_number_context(const FieldTables& tables, std::uint64_t block_id);

// The last piece of a list label: "1.2.3." gives "3", "(a)" gives "a".
std::string number_component(std::string_view label);

// The page number in the number format of the body section holding the
// block (decimal elsewhere).
std::string page_number_text(const Document& document, std::uint64_t block_id, std::uint32_t page);

std::optional<std::uint32_t> first_note_in_bookmark(const Document& document,
                                                    const BookmarkRange& range);

// The paragraph a STYLEREF in the given paragraph shows.
const Paragraph* find_styleref_paragraph(const FieldTables& tables, std::uint64_t block_id,
                                         std::string_view style, bool last);

// Whether the paragraph's style (id or name, ASCII case ignored) or, for a
// number, its heading level matches; an unstyled paragraph matches "Normal".
bool matches_styleref(const Document& document, const Paragraph& paragraph, std::string_view style);

// The body paragraphs of the tables that lie in the section.
std::vector<const Paragraph*> section_paragraphs(const Document& document, std::size_t section);

// The paragraphs that the page table puts on exactly that page.
std::vector<const Paragraph*> paragraphs_on_page(const std::vector<const Paragraph*>& paragraphs,
                                                 const PageTable& pages, std::uint32_t page);

} // namespace fennory::model
