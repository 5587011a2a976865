// Building, copying, comparing and searching a large document: 20,000 body
// paragraphs with a 3x3 table after every 20th.

#include "fennory/model.hpp"

#include <benchmark/benchmark.h>

namespace fennory::model {
namespace {

constexpr std::size_t paragraph_count = 20'000;
constexpr std::size_t paragraphs_per_table = 20;

// The id comes from the document's own counter, so the order of the calls fixes which block gets
// which id, and building twice gives the same ids. Bold follows from the id: of 1, 2 and 3 only 3
// is bold.
Paragraph make_paragraph(Document& document, std::string text) {
    Paragraph paragraph;
    paragraph.id = *take_block_id(document);
    Run run;
    run.text = std::move(text);
    run.props.bold = paragraph.id % 3 == 0;
    paragraph.inlines.emplace_back(std::move(run));
    return paragraph;
}

// Ids are taken from the outside in: the table, then a row, then a cell, then the cell's
// paragraph. A table uses 1 + 3 * (1 + 3 * 2) = 22 of them.
Table make_table(Document& document) {
    Table table;
    table.id = *take_block_id(document);
    table.props.colWidths = {3000, 3000, 3000};
    for (int r = 0; r < 3; ++r) {
        TableRow row;
        row.id = *take_block_id(document);
        for (int c = 0; c < 3; ++c) {
            TableCell cell;
            cell.id = *take_block_id(document);
            cell.blocks.emplace_back(make_paragraph(document, "cell text"));
            row.cells.push_back(std::move(cell));
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

Document build_document() {
    Document document;
    // Room for 20,000 paragraphs and 1,000 tables, so the body does not move its blocks while it
    // grows.
    document.body.reserve(paragraph_count + paragraph_count / paragraphs_per_table);
    for (std::size_t i = 0; i < paragraph_count; ++i) {
        document.body.emplace_back(
            make_paragraph(document, "The quick brown fox jumps over the lazy dog."));
        // Counting from one puts the first table after the paragraph with i = 19. As 20,000 is a
        // multiple of 20, the last block of the body is a table.
        if ((i + 1) % paragraphs_per_table == 0) document.body.emplace_back(make_table(document));
    }
    return document;
}

void BM_BuildDocument(benchmark::State& state) {
    for (auto _ : state) {
        Document document = build_document();
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_CopyDocument(benchmark::State& state) {
    const Document source = build_document();
    for (auto _ : state) {
        Document copy = clone_document(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyDocument)->Unit(benchmark::kMillisecond);

void BM_CompareEqualDocuments(benchmark::State& state) {
    const Document a = build_document();
    // An equal copy offers no difference at which the comparison could stop early.
    const Document b = clone_document(a);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareEqualDocuments)->Unit(benchmark::kMillisecond);

// The worst case of a lookup: the id of the last block of the body.
void BM_FindLastBlock(benchmark::State& state) {
    const Document document = build_document();
    const std::uint64_t id = block_id(document.body.back());
    for (auto _ : state)
        benchmark::DoNotOptimize(find_block(document, id));
}
BENCHMARK(BM_FindLastBlock)->Unit(benchmark::kMicrosecond);

void BM_FindMissingParagraph(benchmark::State& state) {
    const Document document = build_document();
    // The miss relies on no paragraph carrying the id 0; the search then has no match to stop at.
    for (auto _ : state)
        benchmark::DoNotOptimize(find_paragraph(document, 0));
}
BENCHMARK(BM_FindMissingParagraph)->Unit(benchmark::kMicrosecond);

void BM_WalkBodyParagraphs(benchmark::State& state) {
    const Document document = build_document();
    for (auto _ : state) {
        std::size_t count = 0;
        // Each paragraph built here holds one run, so the sum equals the number of paragraphs
        // visited, and adding it up makes the walk read every one of them.
        for (const Paragraph& paragraph : body_paragraphs(document))
            count += paragraph.inlines.size();
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_WalkBodyParagraphs)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace fennory::model
