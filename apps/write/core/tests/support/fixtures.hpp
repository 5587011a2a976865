#pragma once

// Small documents for engine tests, built from plain model values. Ids are
// given explicitly so that a test can name the block it edits; documents
// go through load_doc_state, as an opened document would.

#include "fennory/write/doc_state.hpp"

#include <cstdint>
#include <fennory/model.hpp>
#include <string>
#include <utility>
#include <vector>

namespace fennory::write::fixtures {

inline model::Run run(std::string text, model::RunProperties props = {}) {
    return model::Run{.props = std::move(props),
                      .text = std::move(text),
                      .style = std::nullopt,
                      .link = std::nullopt};
}
inline model::RunProperties bold() {
    model::RunProperties props;
    props.bold = true;
    return props;
}

inline model::Paragraph paragraph(std::uint64_t id, std::vector<model::Inline> inlines = {}) {
    return model::Paragraph{
        .id = id, .props = {}, .inlines = std::move(inlines), .listLabel = std::nullopt};
}
inline model::Paragraph text_paragraph(std::uint64_t id, std::string text) {
    if (text.empty()) return paragraph(id);
    return paragraph(id, {run(std::move(text))});
}

inline model::TableCell cell(std::uint64_t id, model::BlockList blocks) {
    model::TableCell result;
    result.id = id;
    result.blocks = std::move(blocks);
    return result;
}
inline model::TableRow row(std::uint64_t id, std::vector<model::TableCell> cells) {
    model::TableRow result;
    result.id = id;
    result.cells = std::move(cells);
    return result;
}
inline model::Table table(std::uint64_t id, std::vector<model::TableRow> rows) {
    model::Table result;
    result.id = id;
    result.rows = std::move(rows);
    return result;
}

// A text box drawing whose body holds the blocks.
inline model::Inline text_box(std::uint64_t id, model::BlockList blocks) {
    return model::Box<model::Drawing>(
        model::new_text_box_drawing(id, 914400, 457200, std::move(blocks)));
}

inline model::Note note(std::uint32_t id, model::BlockList blocks) {
    return model::Note{.id = id, .kind = model::NoteKind::foot, .blocks = std::move(blocks)};
}

// A blank document (built-in styles, one section) whose body is `body`.
inline model::Document document_with(model::BlockList body) {
    model::Document document = model::new_document();
    document.body = std::move(body);
    return document;
}

// The document loaded as an editing state; the test fails on a refusal.
DocState load(model::Document document);

// The base64 of a package whose main part's w:body holds `body_xml`.
std::string docx_base64(std::string_view body_xml);

// A body of `paragraphs` paragraphs of a sentence each, ids 1 to n.
model::Document long_document(std::size_t paragraphs);

// A body with a paragraph in a table cell, one in a text box, a note
// referenced from the body, a header story and a trailing table:
//   1 "Intro" | table 10 (row 11, cells 12 and 14 holding paragraphs 13
//   "In a cell" and 15 "Other cell") | 2 "Box here" with text box 20 holding
//   21 "In a box" | 3 "Noted" + note reference 7 | table 30 (row 31, cell 32
//   holding 33 "Last"), note 7 holding 40 "The note", default header holding
//   50 "Header text".
model::Document rich_document();

} // namespace fennory::write::fixtures
