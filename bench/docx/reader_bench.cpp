// read_docx on a generated document of 20,000 paragraphs (about 11 MB of
// document XML) with tables and pictures: time, and the peak resident
// memory of the reads, the input's bytes included as in a real open.

#include "generated_docx.hpp"

#include <benchmark/benchmark.h>
#include <fennory/docx/reader.hpp>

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

} // namespace
