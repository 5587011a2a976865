#pragma once

// w:sectPr: a section's page setup, columns, start, title page, page and
// note numbering, and the references to its header and footer parts, which
// the reader resolves into stories and the writer makes relationships for.
//
// What the model cannot hold (gutters, note positions, chapter numbers,
// right-to-left gutters) is reported and not written back; a section that
// starts on the next column comes back as continuous.

#include "fennory/docx/import_warning.hpp"

#include <cstdint>
#include <fennory/model.hpp>
#include <fennory/ooxml.hpp>
#include <optional>
#include <string>
#include <vector>

namespace fennory::docx {

enum class HeaderFooterSlot : std::uint8_t { default_, first, even };

struct HeaderFooterRef {
    bool footer = false;
    HeaderFooterSlot slot = HeaderFooterSlot::default_;
    std::string relationshipId{};

    bool operator==(const HeaderFooterRef&) const = default;
};

struct SectionRead {
    model::Section section;
    // In document order.
    std::vector<HeaderFooterRef> references;
};

// A4 portrait, 1-inch margins, header and footer at 708 twips.
model::PageSetup default_page_setup();

SectionRead read_section_properties(const ooxml::XmlElement& element, std::uint32_t id,
                                    ImportWarnings& warnings);

// One w:sectPr without declaration: headers first, then footers, each in
// list order.
std::string write_section_properties(const model::Section& section,
                                     const std::vector<HeaderFooterRef>& references);

// w:footnotePr or w:endnotePr, or nothing when the numbering sets nothing.
void write_note_numbering(ooxml::XmlWriter& writer, std::string_view name,
                          const std::optional<model::NoteNumbering>& numbering);

// The numbering when it sets anything; none otherwise.
std::optional<model::NoteNumbering> note_numbering_if_set(const model::NoteNumbering& numbering);

} // namespace fennory::docx
