// Writing (through the record tables) and reading a document-shaped JSON
// text of more than 20 MB, with RapidJSON's DOM parse of the same text for
// comparison.

#include "fennory/json.hpp"

#include <benchmark/benchmark.h>

#ifdef FENNORY_BENCH_RAPIDJSON
#include <rapidjson/document.h>
#endif

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace bench {

namespace json = fennory::json;

struct Run {
    std::string text;
    std::optional<bool> bold;
    std::optional<std::uint32_t> size;
    std::optional<std::string> font;
};
// Argument-dependent lookup for json::tag<Run> also searches the namespace of Run, so this
// overload can be found from code outside it. Keep it beside its type; the same goes for the other
// overloads here.
constexpr auto json_record(json::tag<Run>) {
    using json::member, json::Presence;
    return json::record<Run>("Run", member<&Run::text>("text"),
                             member<&Run::bold>("bold", Presence::defaulted),
                             member<&Run::size>("size", Presence::defaulted),
                             member<&Run::font>("font", Presence::defaulted));
}

struct Paragraph {
    std::uint64_t id = 0;
    std::optional<std::string> style;
    double spacing = 0;
    std::vector<Run> runs;
};
constexpr auto json_record(json::tag<Paragraph>) {
    using json::member, json::Presence;
    return json::record<Paragraph>("Paragraph", member<&Paragraph::id>("id"),
                                   member<&Paragraph::style>("style", Presence::defaulted),
                                   member<&Paragraph::spacing>("spacing", Presence::defaulted),
                                   member<&Paragraph::runs>("runs", Presence::defaulted));
}

using Block = std::variant<Paragraph>;
// The variant has a single alternative, yet it still goes through the tagged form, so blocks carry
// the cost of a kind in the benchmark.
constexpr auto json_tagged(json::tag<Block>) {
    return json::tagged<Block>("Block", json::value_kind<Paragraph>("paragraph"));
}

struct Document {
    std::vector<Block> body;
};
constexpr auto json_record(json::tag<Document>) {
    return json::record<Document>("Document", json::member<&Document::body>("body"));
}

const Document& sample_document() {
    // Built once on first use and then shared, so the write benchmark and sample_text work from
    // the same document.
    static const Document document = [] {
        // Quotes, a line break, a tab and a two-byte UTF-8 letter are mixed in so that strings
        // need escaping and aren't all ASCII.
        static constexpr const char* words[] = {"the",
                                                "document",
                                                "paragraph",
                                                "\xc3\xa9t\xc3\xa9",
                                                "quoted \"word\"",
                                                "line\nbreak",
                                                "Fennory",
                                                "table",
                                                "of",
                                                "contents",
                                                "tab\there"};
        // The seed is fixed, and the values come from remainders of the generator's output instead
        // of library distributions, whose results may differ between implementations. Each run
        // therefore gets the same document; adding or moving a draw changes everything after it.
        std::mt19937 random(42);
        Document doc;
        // An estimate of the JSON size, not a measurement: the text plus 40 for each run and 60
        // for each paragraph. A paragraph with two runs of 30 bytes adds 70 + 70 + 60 = 200. The
        // loop ends after the paragraph that reaches 24,000,000.
        std::size_t bytes = 0;
        for (std::uint64_t id = 1; bytes < 24'000'000; ++id) {
            Paragraph paragraph;
            paragraph.id = id;
            // Every third paragraph has a style, and since its id is a multiple of 3 the number is
            // 0 or 3: id 3 gives Heading3, id 6 gives Heading0.
            if (id % 3 == 0) paragraph.style = "Heading" + std::to_string(id % 6);
            // Dividing by 7 makes most values long fractions, such as 100 / 7 = 14.2857..., which
            // are harder to write and read than short decimals.
            paragraph.spacing = static_cast<double>(random() % 1000) / 7.0;
            const std::size_t runs = 1 + random() % 6;
            for (std::size_t r = 0; r < runs; ++r) {
                Run run;
                const std::size_t count = 2 + random() % 12;
                for (std::size_t w = 0; w < count; ++w) {
                    if (w > 0) run.text.push_back(' ');
                    run.text += words[random() % std::size(words)];
                }
                // Two separate draws: about half the runs leave bold unset, and the rest split
                // evenly between true and false.
                if (random() % 2) run.bold = random() % 2 == 0;
                if (random() % 3 == 0) run.size = 20 + random() % 40;
                if (random() % 4 == 0) run.font = "Aptos";
                bytes += run.text.size() + 40;
                paragraph.runs.push_back(std::move(run));
            }
            bytes += 60;
            doc.body.emplace_back(std::move(paragraph));
        }
        return doc;
    }();
    return document;
}

// Serialised once from the sample document, so the parsers below read identical text and their
// byte rates can be compared.
const std::string& sample_text() {
    static const std::string text = [] { return json::write_json(sample_document()); }();
    return text;
}

void BM_WriteDocument(benchmark::State& state) {
    const Document& document = sample_document();
    std::string out;
    for (auto _ : state) {
        // The string keeps its capacity when cleared, so rounds after the first measure writing
        // more than memory growth.
        out.clear();
        json::write(out, document);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
    state.counters["MB"] = static_cast<double>(out.size()) / 1e6;
}
BENCHMARK(BM_WriteDocument)->Unit(benchmark::kMillisecond);

// Parses into the buffered form only, with no records filled. BM_ReadRecordsFromBuffered times the
// step that follows.
void BM_ReadBufferedFromText(benchmark::State& state) {
    const std::string& text = sample_text();
    for (auto _ : state) {
        auto parsed = json::parse_buffered(text);
        if (!parsed) state.SkipWithError(parsed.error().text().c_str());
        // The result is local to the loop body, so freeing it is timed as well, as in the other
        // read benchmarks.
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadBufferedFromText)->Unit(benchmark::kMillisecond);

#ifdef FENNORY_BENCH_RAPIDJSON
void BM_RapidJsonDomParse(benchmark::State& state) {
    const std::string& text = sample_text();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError()) state.SkipWithError("rapidjson parse error");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonDomParse)->Unit(benchmark::kMillisecond);
#endif

// Goes from text to finished records in one call, the full job that the two buffered benchmarks
// split in half.
void BM_ReadRecordsFromText(benchmark::State& state) {
    const std::string& text = sample_text();
    for (auto _ : state) {
        auto document = json::read_json<Document>(text);
        if (!document) state.SkipWithError(document.error().text().c_str());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRecordsFromText)->Unit(benchmark::kMillisecond);

void BM_ReadRecordsFromBuffered(benchmark::State& state) {
    const std::string& text = sample_text();
    // Parsed once, outside the timing, and kept alive for all rounds because each one reads from
    // its root.
    const auto parsed = json::parse_buffered(text);
    for (auto _ : state) {
        auto document = json::read_value<Document>(parsed->root());
        if (!document) state.SkipWithError(document.error().text().c_str());
        benchmark::DoNotOptimize(document);
    }
    // No text is read in these rounds; the text's size is used so that the rate lines up with the
    // other readers.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadRecordsFromBuffered)->Unit(benchmark::kMillisecond);

void BM_WriteString(benchmark::State& state) {
    std::string text;
    // Of the 100,000 pieces, 2,000 contain a line break and quotes to escape, so long plain
    // stretches dominate: 2,000 * 13 + 98,000 * 11 = 1,104,000 bytes.
    for (int i = 0; i < 100000; ++i)
        text += i % 50 == 0 ? "line\n\"quoted\"" : "plain text ";
    std::string out;
    for (auto _ : state) {
        out.clear();
        json::write_string(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the input bytes, not the slightly longer escaped output.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteString);

} // namespace bench
