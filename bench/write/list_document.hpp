#pragma once

// The long numbered documents of the write benchmarks, as python-docx makes
// them: paragraphs of one short sentence each, ids from 1, the numbered ones
// in the "List Number" style, whose numbering puts all of them in one list.
// A document of clauses numbers every `every`-th paragraph; a list numbers
// every one. The table document holds one table of short cells between two
// paragraphs.

#include <cstdlib>
#include <fennory/write/engine.hpp>
#include <string>

namespace fennory::bench {

inline model::Paragraph sentence(std::uint64_t id, std::string text) {
    model::Paragraph paragraph;
    paragraph.id = id;
    paragraph.inlines.push_back(model::Run{
        .props = {}, .text = std::move(text), .style = std::nullopt, .link = std::nullopt});
    return paragraph;
}

inline write::DocState numbered_document(std::size_t paragraphs, std::size_t every) {
    model::Document document = model::new_document();
    document.body.clear();
    document.numbering.defs.push_back(model::numbered_list_instance(1));
    model::Style style = model::new_style("ListNumber", "List Number", model::StyleKind::paragraph);
    style.paragraph.numbering = model::NumberingRef{.numId = 1, .level = 0};
    style.custom = true;
    document.styles.styles.push_back(std::move(style));
    for (std::size_t i = 1; i <= paragraphs; ++i) {
        model::Paragraph paragraph =
            sentence(i, "Paragraph " + std::to_string(i) + " holds a short sentence of the text.");
        if (i % every == 0) paragraph.props.style = "ListNumber";
        document.body.push_back(std::move(paragraph));
    }
    document.nextBlockId = paragraphs + 1;
    auto state = write::load_doc_state(std::move(document));
    if (!state) std::abort();
    return std::move(*state);
}

// Block 1 is a paragraph, block 2 the table, rows and cells numbered on
// from 3 with each cell's paragraph after it, and a last paragraph.
inline write::DocState table_document(std::size_t rows, std::size_t columns) {
    model::Document document = model::new_document();
    document.body.clear();
    document.body.push_back(sentence(1, "Before the table."));
    model::Table table;
    table.id = 2;
    std::uint64_t next = 3;
    for (std::size_t r = 0; r < rows; ++r) {
        model::TableRow row;
        row.id = next++;
        for (std::size_t c = 0; c < columns; ++c) {
            model::TableCell cell;
            cell.id = next++;
            cell.blocks.push_back(
                sentence(next++, "Row " + std::to_string(r) + " column " + std::to_string(c)));
            row.cells.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(row));
    }
    document.body.push_back(std::move(table));
    document.body.push_back(sentence(next++, "After the table."));
    document.nextBlockId = next;
    auto state = write::load_doc_state(std::move(document));
    if (!state) std::abort();
    return std::move(*state);
}

} // namespace fennory::bench
