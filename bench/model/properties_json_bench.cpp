// Writing and reading the JSON of the run and paragraph formatting of
// 200,000 runs (one paragraph's formatting every ten runs), from text and
// from a buffered value; bytes per second of JSON.

#include "fennory/model.hpp"
#include "fennory/model/testing/random_records.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace fennory::model {
namespace {

constexpr std::size_t run_count = 200'000;

// Holds both lists in one record, so that a single call writes or reads all of the formatting.
struct Formatting {
    std::vector<RunProperties> runs;
    std::vector<ParagraphProperties> paragraphs;
    bool operator==(const Formatting&) const = default;
};

// Ties the members to their JSON names for writing and reading alike. A member added to Formatting
// has to be added here as well, or the JSON will not carry it.
constexpr auto json_record(json::tag<Formatting>) {
    using json::member;
    return json::record<Formatting>("Formatting", member<&Formatting::runs>("runs"),
                                    member<&Formatting::paragraphs>("paragraphs"));
}

// Built once from a fixed starting number, then shared read-only, so that writing and both ways of
// reading work on the same 200,000 runs.
const Formatting& formatting() {
    static const Formatting built = [] {
        fixtures::RandomRecords random(200'000);
        Formatting f;
        f.runs.reserve(run_count);
        for (std::size_t i = 0; i < run_count; ++i) {
            f.runs.push_back(random.run_properties());
            // True for the first of every ten runs, i = 0, 10, 20 and so on, which makes 20,000
            // paragraph records.
            if (i % 10 == 0) f.paragraphs.push_back(random.paragraph_properties());
        }
        return f;
    }();
    return built;
}

const std::string& text() {
    static const std::string written = json::write_json(formatting());
    return written;
}

void BM_WriteFormatting(benchmark::State& state) {
    std::string out;
    for (auto _ : state) {
        // Empties the string but keeps its memory, so later iterations do not pay for growing it.
        out.clear();
        json::write(out, formatting());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_WriteFormatting)->Unit(benchmark::kMillisecond);

void BM_ReadFormattingFromText(benchmark::State& state) {
    for (auto _ : state) {
        // The result lives for one iteration, so the time includes freeing both lists, not just
        // reading them.
        auto read = json::read_json<Formatting>(text());
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ReadFormattingFromText)->Unit(benchmark::kMillisecond);

void BM_ReadFormattingFromBufferedValue(benchmark::State& state) {
    for (auto _ : state) {
        // Both steps are timed, the parse into a buffered value and the conversion from its root,
        // and so is freeing the two at the end of the iteration.
        auto buffered = json::parse_buffered(text());
        auto read = json::read_value<Formatting>(buffered->root());
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ReadFormattingFromBufferedValue)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace fennory::model
