/*
 * Measures how fast write_string fills a reused string from a long text in which every fiftieth
 * piece holds a line break and quotation marks.
 */
#include "fennory/json/write.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_WriteString(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += i % 50 == 0 ? "line\n\"quoted\"" : "plain text ";
    std::string out;
    for (auto _ : state) {
        out.clear();
        fennory::json::write_string(out, text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteString);

} // namespace
