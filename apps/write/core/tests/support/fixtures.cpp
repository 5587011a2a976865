/*
 * Builds the larger test documents, and turns a model document into an editing state or a body of
 * XML into a base64 package. The model builders hand out fixed block ids and then set the id
 * counter above them, so blocks that a test adds later get ids of their own.
 */
#include "support/fixtures.hpp"

#include <fennory/core.hpp>
#include <fennory/ooxml.hpp>
#include <gtest/gtest.h>

namespace fennory::write::fixtures {

// A refusal is recorded as a test failure and a blank state is returned, so callers need not check
// the result.
DocState load(model::Document document) {
    auto state = load_doc_state(std::move(document));
    if (!state) {
        ADD_FAILURE() << "fixture refused: " << state.error().text();
        return new_doc_state();
    }
    return std::move(*state);
}

std::string docx_base64(std::string_view body_xml) {
    // The body is pasted in unescaped, so it must be well-formed XML that uses the w prefix
    // declared here.
    const std::string document =
        R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" +
        std::string(body_xml) + "</w:body></w:document>";
    ooxml::Package package;
    ooxml::put_part_str(
        package, ooxml::part_name_from_str("/word/document.xml").value(),
        "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
        std::vector<std::uint8_t>(document.begin(), document.end()));
    // A reader finds the main part through this package relationship, not through its path.
    ooxml::add_relationship(
        ooxml::package_relationships_mut(package),
        "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
        "word/document.xml", false);
    return core::base64_encode(ooxml::write_package(package).value());
}

model::Document long_document(std::size_t paragraphs) {
    model::BlockList body;
    body.reserve(paragraphs);
    for (std::size_t i = 1; i <= paragraphs; ++i)
        body.push_back(text_paragraph(i, "Paragraph " + std::to_string(i) +
                                             " holds a short sentence of text."));
    model::Document document = document_with(std::move(body));
    // Ids 1 to n are taken: three paragraphs leave 4 as the next id.
    document.nextBlockId = paragraphs + 1;
    return document;
}

model::Document rich_document() {
    model::BlockList body;
    body.push_back(text_paragraph(1, "Intro"));
    body.push_back(table(10, {row(11, {cell(12, {text_paragraph(13, "In a cell")}),
                                       cell(14, {text_paragraph(15, "Other cell")})})}));
    body.push_back(paragraph(2, {run("Box here"), text_box(20, {text_paragraph(21, "In a box")})}));
    body.push_back(paragraph(
        3, {run("Noted"), model::NoteRef{.id = 7, .kind = model::NoteKind::foot, .props = {}}}));
    body.push_back(table(30, {row(31, {cell(32, {text_paragraph(33, "Last")})})}));
    model::Document document = document_with(std::move(body));
    document.notes.push_back(note(7, {text_paragraph(40, "The note")}));
    // The sections are settled first because the header goes on the last of them, and back() needs
    // one to exist.
    model::normalize_sections(document);
    document.sections.back().headers.default_ = model::BlockList{text_paragraph(50, "Header text")};
    // Lies above every id given here, the highest being 50.
    document.nextBlockId = 100;
    model::normalize_sections(document);
    return document;
}

} // namespace fennory::write::fixtures
