// Settling a loaded document and refreshing all its fields, on a document
// of 20,000 paragraphs with headings, captions, cross references,
// bookmarks and comments; and repairing a long thread of replies.

#include "fennory/model.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace fennory::model;

// Returns the run as an Inline, so that it can stand beside fields and bookmarks in the braced
// lists below.
Inline run_of(std::string text) {
    Run run;
    run.text = std::move(text);
    return run;
}

Inline field_of(FieldKind kind) {
    Field field;
    field.kind = std::move(kind);
    // A placeholder that stands as the field's result until refreshed results are applied.
    field.cached = "?";
    return field;
}

Document large_document() {
    Document document = new_document();
    document.body.clear();
    document.properties.title = "Benchmark";
    // Ids are handed out by hand here and not by the document, which is why nextBlockId has to be
    // set at the end.
    std::uint64_t id = 10;
    std::uint32_t mark = 1;
    for (int i = 0; i < 20000; ++i) {
        Paragraph paragraph;
        paragraph.id = id++;
        // The integer division gives ten paragraphs in a row the same name. Paragraph 27 gets
        // mark2, the bookmark that heading 20 sets, so each reference below points at the heading
        // seven paragraphs before it.
        const std::string name = "mark" + std::to_string(i / 10);
        if (i % 10 == 0) {
            paragraph.props.style = "Heading1";
            // Start and end carry the same number, which pairs them. It goes up only after a
            // heading, so the 2,000 bookmarks have distinct numbers.
            paragraph.inlines = {BookmarkStart{mark, name}, run_of("Heading " + std::to_string(i)),
                                 BookmarkEnd{mark}};
            ++mark;
        } else if (i % 10 == 5) {
            // All 2,000 captions share one identifier and so belong to one sequence.
            field::Seq seq;
            seq.identifier = "Figure";
            paragraph.inlines = {run_of("Figure "), field_of(seq), run_of(": caption")};
        } else if (i % 10 == 7) {
            field::Ref ref;
            ref.bookmark = name;
            field::PageRef page_ref;
            page_ref.bookmark = name;
            paragraph.inlines = {run_of("See "),     field_of(ref),  run_of(" on page "),
                                 field_of(page_ref), run_of(" of "), field_of(field::Title{})};
        } else {
            paragraph.inlines = {run_of("Body text of paragraph "), run_of(std::to_string(i))};
        }
        // True for i = 3, 53, 103 and so on, 400 times. These all end in 3, so the comments fall
        // on body text and not on headings, captions or references.
        if (i % 50 == 3) {
            const auto comment_id = static_cast<std::uint32_t>(i);
            // The start goes before the first inline and the end after the last, so the comment
            // spans the whole paragraph.
            paragraph.inlines.insert(paragraph.inlines.begin(), CommentStart{comment_id});
            paragraph.inlines.push_back(CommentEnd{comment_id});
            Comment comment;
            comment.id = comment_id;
            comment.author = "Reviewer";
            Paragraph note;
            // The remark draws on the same counter as the body, after its paragraph has taken an
            // id: at i = 3 the paragraph has 13 and the remark 14, and the next paragraph gets 15.
            note.id = id++;
            note.inlines = {run_of("A remark")};
            comment.content.emplace_back(std::move(note));
            document.comments.push_back(std::move(comment));
        }
        document.body.emplace_back(std::move(paragraph));
    }
    // One past the last id used, remarks included, so blocks added later cannot repeat an id.
    document.nextBlockId = id;
    return document;
}

void BM_FinishDocument(benchmark::State& state) {
    const Document loaded = large_document();
    for (auto _ : state) {
        state.PauseTiming();
        // finish_document changes the document in place, so each iteration needs an unfinished
        // copy; the copying is not timed. The copy is destroyed at the end of the iteration, with
        // the clock running.
        Document document = loaded;
        state.ResumeTiming();
        finish_document(document);
        benchmark::DoNotOptimize(document.nextBlockId);
    }
}
BENCHMARK(BM_FinishDocument)->Unit(benchmark::kMillisecond);

// One thread of 20,000 comments, each answering the one before it.
void BM_RepairLongReplyChain(benchmark::State& state) {
    Document loaded = new_document();
    // Relies on a new document starting with a paragraph; std::get throws if the first block is
    // something else.
    Paragraph& anchor = std::get<Paragraph>(loaded.body.front());
    // Only comment 1 has anchors in the text. The others are tied to it through their parents
    // alone.
    anchor.inlines = {CommentStart{1}, run_of("anchored"), CommentEnd{1}};
    for (std::uint32_t id = 1; id <= 20000; ++id) {
        Comment comment;
        comment.id = id;
        // The first comment starts the thread and has no parent. The last one, 20,000, is 19,999
        // steps away from it.
        if (id > 1) comment.parent = id - 1;
        loaded.comments.push_back(std::move(comment));
    }
    for (auto _ : state) {
        state.PauseTiming();
        Document document = loaded;
        state.ResumeTiming();
        const CommentRepair repair = repair_comment_anchors(document);
        benchmark::DoNotOptimize(repair.previousComments.has_value());
    }
}
BENCHMARK(BM_RepairLongReplyChain)->Unit(benchmark::kMillisecond);

void BM_RefreshFields(benchmark::State& state) {
    Document document = large_document();
    finish_document(document);
    // Left empty, so the refresh has no page number for any paragraph.
    const PageTable pages;
    for (auto _ : state) {
        const auto results = refresh_fields(document, pages);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_RefreshFields)->Unit(benchmark::kMillisecond);

// With every body paragraph on a known page, so that page references are
// computed too.
void BM_RefreshFieldsWithPages(benchmark::State& state) {
    Document document = large_document();
    finish_document(document);
    PageTable pages;
    // Counting starts at 1, so paragraphs 1 to 39 get page 1 (39 / 40 + 1), the 40th opens page 2,
    // and from there on each page takes 40. The 20,000th is on page 501.
    std::uint32_t page = 1;
    for (const Paragraph& paragraph : body_paragraphs(document))
        pages.emplace(paragraph.id, page++ / 40 + 1);
    for (auto _ : state) {
        const auto results = refresh_fields(document, pages);
        benchmark::DoNotOptimize(results.data());
    }
}
BENCHMARK(BM_RefreshFieldsWithPages)->Unit(benchmark::kMillisecond);

void BM_RefreshAndApplyFields(benchmark::State& state) {
    Document document = large_document();
    finish_document(document);
    const PageTable pages;
    for (auto _ : state) {
        state.PauseTiming();
        // Applying writes into the document, so each iteration works on a copy whose fields still
        // hold their placeholders.
        Document edited = document;
        state.ResumeTiming();
        // The refresh, being an argument, is complete before the applying starts, so no result is
        // computed from a half-updated document.
        const auto previous = apply_field_results(edited, refresh_fields(edited, pages));
        benchmark::DoNotOptimize(previous.data());
    }
}
BENCHMARK(BM_RefreshAndApplyFields)->Unit(benchmark::kMillisecond);

} // namespace
