// Writing and reading the JSON of a whole document of 20,000 paragraphs
// with tables and pictures, in bytes of JSON per second, beside RapidJSON's
// DOM parse of the same text (when its headers are installed).

#include "fennory/model.hpp"
#include "fennory/model/testing/random_records.hpp"

#include <benchmark/benchmark.h>

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>
// Decided while compiling: without the headers the two RapidJSON benchmarks are left out of the
// program, and the others are unaffected.
#define FENNORY_HAVE_RAPIDJSON 1
#endif

#include <string>
#include <vector>

namespace fennory::model {
namespace {

constexpr std::size_t paragraph_count = 20'000;

// Built on the first call and shared by all benchmarks here, which only read it through the const
// reference. The generator starts from a fixed number, so the content does not depend on which
// benchmark asks first.
const Document& document() {
    static const Document built = [] {
        fixtures::RandomRecords random(20'000);
        Document document = new_document();
        // Drops what new_document put into the body, so that the ids counted from 1 below are the
        // only ones in it.
        document.body.clear();
        std::uint64_t id = 1;
        // Captures the counter and the generator by reference, so paragraphs of the body and of
        // table cells draw from one sequence of ids and no id occurs twice.
        const auto paragraph = [&] {
            Paragraph p{.id = id++,
                        .props = random.chance(30) ? random.paragraph_properties()
                                                   : ParagraphProperties{}};
            // The 1 added to the random number gives each paragraph at least one run.
            for (std::size_t n = 1 + random.below(4); n > 0; --n) {
                p.inlines.emplace_back(
                    Run{.props = random.chance(50) ? random.run_properties() : RunProperties{},
                        .text = random.text(60)});
            }
            return p;
        };
        for (std::size_t i = 0; i < paragraph_count; ++i) {
            Paragraph p = paragraph();
            // Holds for i = 0, 100, 200 and so on: 200 pictures, each with 4,096 random bytes of
            // its own, so the document also carries about 800 KB of media.
            if (i % 100 == 0) {
                std::vector<std::uint8_t> bytes(4096);
                for (auto& byte : bytes)
                    byte = static_cast<std::uint8_t>(random.next());
                const auto media =
                    core::media_insert(document.media, "image/png", std::move(bytes));
                // If the insertion failed, the picture refers to media 0 and the building goes on.
                p.inlines.emplace_back(
                    InlineImage{.media = media.value_or(0), .width = 914400, .height = 685800});
            }
            document.body.emplace_back(std::move(p));
            // Adds 400 tables, each following the paragraph of its turn. Ids run in document
            // order: at i = 0 the paragraph has 1, the table 2, its first row 3, the first cell 4
            // and that cell's paragraph 5.
            if (i % 50 == 0) {
                Table table{.id = id++, .props = random.table_properties()};
                for (int r = 0; r < 3; ++r) {
                    TableRow row{.id = id++};
                    for (int c = 0; c < 3; ++c)
                        row.cells.push_back(TableCell{.id = id++, .blocks = {paragraph()}});
                    table.rows.push_back(std::move(row));
                }
                document.body.emplace_back(std::move(table));
            }
        }
        document.body.emplace_back(paragraph());
        // Runs after the last block is in place and before anyone sees the document, so the text
        // made from it is that of a finished document.
        finish_document(document);
        return document;
    }();
    return built;
}

// Written once from document() and kept, so that all the reading benchmarks, RapidJSON's included,
// parse the same bytes.
const std::string& text() {
    static const std::string written = [] {
        std::string out;
        write_document_json(document(), out);
        return out;
    }();
    return written;
}

// Serves writing too: BM_WriteDocument produces the JSON of the same document through the same
// function, so its output is as long as text(). The rates of all benchmarks here therefore share
// one measure.
void set_bytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

// Reading is timed, freeing what was read is not: a document lives on
// after it is read, and RapidJSON's pool frees at almost no cost.
template <class Read>
void freed_untimed(benchmark::State& state, Read& read) {
    // The move hands the content to a local whose scope closes before the clock starts again, so
    // its destructor runs untimed. The caller's variable is left moved-from, and only that
    // remainder is destroyed in timed code.
    state.PauseTiming();
    { [[maybe_unused]] Read gone = std::move(read); }
    state.ResumeTiming();
}

void BM_WriteDocument(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        // Clearing keeps the capacity, so from the second iteration on the writing is measured
        // without the growth of the buffer.
        out.clear();
        write_document_json(document(), out);
        benchmark::DoNotOptimize(out.data());
    }
    set_bytes(state);
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentDataFromText(benchmark::State& state) {
    for (auto _ : state) {
        auto data = json::read_json<DocumentData>(text());
        // SkipWithError marks the run as failed but does not leave the loop, so the lines below
        // still run on a failed result; they only hold and free it.
        if (!data) state.SkipWithError(data.error().text().c_str());
        benchmark::DoNotOptimize(data);
        freed_untimed(state, data);
    }
    set_bytes(state);
}
BENCHMARK(BM_ReadDocumentDataFromText)->Unit(benchmark::kMillisecond);

// Reading and freeing both timed: a document read and closed again, beside
// BM_RapidJsonDomParseAndFree.
void BM_ReadDocumentDataFromTextAndFree(benchmark::State& state) {
    for (auto _ : state) {
        auto data = json::read_json<DocumentData>(text());
        if (!data) state.SkipWithError(data.error().text().c_str());
        benchmark::DoNotOptimize(data);
    }
    set_bytes(state);
}
BENCHMARK(BM_ReadDocumentDataFromTextAndFree)->Unit(benchmark::kMillisecond);

// Reads the same text as BM_ReadDocumentDataFromText, but through read_document_json, so the two
// times can be set against each other.
void BM_ReadSettledDocumentFromText(benchmark::State& state) {
    for (auto _ : state) {
        auto read = read_document_json(text());
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(read);
        freed_untimed(state, read);
    }
    set_bytes(state);
}
BENCHMARK(BM_ReadSettledDocumentFromText)->Unit(benchmark::kMillisecond);

// Takes the way through a buffered value: parsing the text and converting its root are both timed.
// Only the converted data is freed with the clock stopped; the buffered value goes at the end of
// the iteration, in timed code.
void BM_ReadDocumentDataFromValue(benchmark::State& state) {
    for (auto _ : state) {
        auto buffered = json::parse_buffered(text());
        if (!buffered) state.SkipWithError(buffered.error().text().c_str());
        auto data = json::read_value<DocumentData>(buffered->root());
        benchmark::DoNotOptimize(data);
        freed_untimed(state, data);
    }
    set_bytes(state);
}
BENCHMARK(BM_ReadDocumentDataFromValue)->Unit(benchmark::kMillisecond);

#ifdef FENNORY_HAVE_RAPIDJSON
void BM_RapidJsonDomParse(benchmark::State& state) {
    for (auto _ : state) {
        // Declared inside the loop so that each parse starts with a new, empty pool and does not
        // profit from memory of the parse before.
        rapidjson::Document parsed;
        parsed.Parse(text().data(), text().size());
        if (parsed.HasParseError()) state.SkipWithError("RapidJSON refused the text");
        benchmark::DoNotOptimize(parsed);
        freed_untimed(state, parsed);
    }
    set_bytes(state);
}
BENCHMARK(BM_RapidJsonDomParse)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDomParseAndFree(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document parsed;
        parsed.Parse(text().data(), text().size());
        if (parsed.HasParseError()) state.SkipWithError("RapidJSON refused the text");
        benchmark::DoNotOptimize(parsed);
    }
    set_bytes(state);
}
BENCHMARK(BM_RapidJsonDomParseAndFree)->Unit(benchmark::kMillisecond);
#endif

} // namespace
} // namespace fennory::model
