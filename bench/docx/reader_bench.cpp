// read_docx on a generated document of 20,000 paragraphs (about 11 MB of
// document XML) with tables and pictures: time, and the process's peak
// resident memory with the read's share of it.

#include "generated_docx.hpp"

#include <fennory/docx/reader.hpp>

#include <benchmark/benchmark.h>

namespace {

using namespace fennory;
using bench::generated_docx;
using bench::peak_resident_bytes;

void BM_ReadDocxGenerated(benchmark::State& state) {
    const auto& bytes = generated_docx();
    const std::size_t before = peak_resident_bytes();
    for (auto _ : state) {
        auto read = docx::read_docx(bytes);
        if (!read) state.SkipWithError(read.error().text().c_str());
        benchmark::DoNotOptimize(read);
    }
    const std::size_t after = peak_resident_bytes();
    state.counters["peak_rss_MB"] = static_cast<double>(after) / (1 << 20);
    // What the reads added to the peak the generated input had set.
    state.counters["read_peak_MB"] = static_cast<double>(after - before) / (1 << 20);
    state.counters["docx_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
}
BENCHMARK(BM_ReadDocxGenerated)->Unit(benchmark::kMillisecond);

} // namespace
