// read_docx on a generated document of 20,000 paragraphs (about 11 MB of
// document XML) with tables and pictures: time, and the peak resident
// memory of the reads, the input's bytes included as in a real open; and
// the same document's JSON read into the model beside RapidJSON's DOM parse
// of it (when its headers are installed).

#include "generated_docx.hpp"

#include <benchmark/benchmark.h>
#include <fennory/docx/reader.hpp>
#include <fennory/model.hpp>
#include <string>

#if __has_include(<rapidjson/document.h>)
#include <rapidjson/document.h>
#define FENNORY_HAVE_RAPIDJSON 1
#endif

namespace {

using namespace fennory;
using bench::generated_docx;
using bench::reset_resident_peak;
using bench::resident_peak_since_reset;

void BM_ReadDocxGenerated(benchmark::State& state) {
    const auto& bytes = generated_docx();
    reset_resident_peak();
    for (auto _ : state) {
        auto read = docx::read_docx(bytes);
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(read);
    }
    state.counters["peak_rss_MB"] = static_cast<double>(resident_peak_since_reset()) / (1 << 20);
    state.counters["docx_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ReadDocxGenerated)->Unit(benchmark::kMillisecond);

// The JSON of the generated document as the reader makes it, the form a
// recovery snapshot holds.
const std::string& generated_json() {
    static const std::string text = [] {
        auto read = docx::read_docx(generated_docx());
        std::string out;
        if (read) model::write_document_json(read->document, out);
        return out;
    }();
    return text;
}

void json_bytes(benchmark::State& state) {
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * generated_json().size()));
    state.counters["json_MB"] = static_cast<double>(generated_json().size()) / 1e6;
}

// Read into the model's data and freed again, both timed.
void BM_ReadDocumentJsonGenerated(benchmark::State& state) {
    for (auto _ : state) {
        auto data = json::read_json<model::DocumentData>(generated_json());
        if (!data) state.SkipWithError(data.error().text().c_str());
        benchmark::DoNotOptimize(data);
    }
    json_bytes(state);
}
BENCHMARK(BM_ReadDocumentJsonGenerated)->Unit(benchmark::kMillisecond);

#ifdef FENNORY_HAVE_RAPIDJSON
void BM_RapidJsonDomParseGenerated(benchmark::State& state) {
    for (auto _ : state) {
        rapidjson::Document parsed;
        parsed.Parse(generated_json().data(), generated_json().size());
        if (parsed.HasParseError()) state.SkipWithError("RapidJSON refused the text");
        benchmark::DoNotOptimize(parsed);
    }
    json_bytes(state);
}
BENCHMARK(BM_RapidJsonDomParseGenerated)->Unit(benchmark::kMillisecond);
#endif

} // namespace
