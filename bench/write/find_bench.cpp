#include "sentence_document.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fennory/write/engine.hpp>
#include <fennory/write/find.hpp>
#include <string>
#include <vector>

namespace {

using namespace fennory;

// Writing a buffer larger than the last-level cache leaves a fresh copy of
// the document as cold as one opened a while ago; otherwise a small copy
// would start every round in the cache and a large one would not.
void evict_caches(std::vector<unsigned char>& sweep) {
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] += 1;
    benchmark::ClobberMemory();
}

write::DocState document_of(std::size_t paragraphs) {
    return bench::sentence_document(paragraphs);
}

// A wildcard pattern with a word anchor, a set and a lazy star over every
// paragraph. The time per paragraph (items) should not depend on the
// length of the document.
void BM_FindWildcards(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    const write::DocState state = document_of(paragraphs);
    const write::FindQuery query{.text = "<[st]h*e>", .wildcards = true};
    std::vector<unsigned char> sweep(std::size_t{96} << 20);
    for (auto _ : bench) {
        bench.PauseTiming();
        evict_caches(sweep);
        bench.ResumeTiming();
        auto found = write::find_matches(state.document, query);
        if (!found || found->size() != paragraphs) std::abort();
        benchmark::DoNotOptimize(found);
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * paragraphs));
}
BENCHMARK(BM_FindWildcards)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Replacing a word that every paragraph holds, with the patch and the
// inverse; the copy of the document each round starts from is not timed.
void BM_ReplaceAllFrequentWord(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    const write::DocState original = document_of(paragraphs);
    const write::WriteCommand replace =
        write::FindReplace{.find = "the", .replace = "a", .all = true};
    std::vector<unsigned char> sweep(std::size_t{96} << 20);
    for (auto _ : bench) {
        bench.PauseTiming();
        write::DocState state = original;
        evict_caches(sweep);
        bench.ResumeTiming();
        auto applied = write::apply_command(state, replace);
        if (!applied) std::abort();
        benchmark::DoNotOptimize(applied);
        // The patch is sent and freed; the inverse stays in the history.
        applied->patch = {};
        bench.PauseTiming();
        applied->inverse = {};
        state = {};
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * paragraphs));
}
BENCHMARK(BM_ReplaceAllFrequentWord)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
