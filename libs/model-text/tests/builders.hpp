/*
 * Builds model blocks from the inside out: runs go into paragraphs, paragraphs into cells, cells
 * into rows and rows into tables. Helpers that take children take them by value and move them into
 * the result. The caller picks the block ids, and nothing here checks that they differ within a
 * document.
 */
#pragma once

// Small builders for test fixtures.

#include "fennory/model.hpp"

#include <string>
#include <vector>

namespace fennory::model::testing {

inline Run text_run(std::string text) {
    Run run;
    run.text = std::move(text);
    return run;
}

inline Paragraph paragraph(std::uint64_t id, std::vector<Inline> inlines = {}) {
    Paragraph result;
    result.id = id;
    result.inlines = std::move(inlines);
    return result;
}

inline Paragraph text_paragraph(std::uint64_t id, std::string text) {
    return paragraph(id, {text_run(std::move(text))});
}

inline TableCell cell(std::uint64_t id, BlockList blocks) {
    TableCell result;
    result.id = id;
    result.blocks = std::move(blocks);
    return result;
}

inline TableRow row(std::uint64_t id, std::vector<TableCell> cells) {
    TableRow result;
    result.id = id;
    result.cells = std::move(cells);
    return result;
}

inline Table table(std::uint64_t id, std::vector<TableRow> rows) {
    Table result;
    result.id = id;
    result.rows = std::move(rows);
    return result;
}

inline Toc toc(std::uint64_t id) {
    Toc result;
    result.id = id;
    return result;
}

inline Inline drawing_inline(Drawing drawing) {
    // An inline holds a drawing through a Box, so the drawing is moved into the box first and the
    // box then converts to Inline.
    return Box<Drawing>(std::move(drawing));
}

// The ids of the paragraphs a walk yields, in order.
template <class Range>
std::vector<std::uint64_t> paragraph_ids(Range&& range) {
    std::vector<std::uint64_t> ids;
    for (const Paragraph& p : range)
        ids.push_back(p.id);
    return ids;
}

} // namespace fennory::model::testing
