/*
 * Supplies fields with a known cached text, styled or numbered paragraphs, and a document whose
 * added numbering definition has the id those paragraphs refer to.
 */
#pragma once

// A small numbered document for the field and table-of-contents tests.

#include "builders.hpp"
#include "fennory/model/upkeep/settle.hpp"

namespace fennory::model::testing {

// Some expected results contain the default cached text, such as "holderold", so changing "old"
// changes them too.
inline Field field_of(FieldKind kind, std::string cached = "old") {
    Field field;
    field.kind = std::move(kind);
    field.cached = std::move(cached);
    return field;
}

inline Paragraph styled(std::uint64_t id, std::string style, std::string text) {
    Paragraph result = text_paragraph(id, std::move(text));
    result.props.style = std::move(style);
    return result;
}

inline Paragraph numbered(Paragraph p, std::uint8_t level) {
    p.props.numbering = NumberingRef{1, level};
    return p;
}

// Numbering 1: "%1." at level 0 and "%1.%2." at level 1.
inline NumberingDef outline_numbering() {
    NumberingDef def;
    def.id = 1;
    Level top;
    top.text = "%1.";
    Level sub;
    sub.text = "%1.%2.";
    def.levels = {top, sub};
    return def;
}

inline Document numbered_document(BlockList body) {
    Document document = new_document();
    document.numbering.defs.push_back(outline_numbering());
    document.body = std::move(body);
    // The ids written by hand in the tests stay below 1000, which leaves them clear of ids counted
    // up from here.
    document.nextBlockId = 1000;
    return document;
}

} // namespace fennory::model::testing
