#include <fennory/write/engine.hpp>
#include <fennory/write/find.hpp>

#include "sentence_document.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

using namespace fennory;

write::DocState document_of(std::size_t paragraphs) { return bench::sentence_document(paragraphs); }

// A wildcard pattern with a word anchor, a set and a lazy star over every
// paragraph. The time per paragraph (items) should not depend on the
// length of the document.
void BM_FindWildcards(benchmark::State& bench) {
    const auto paragraphs = static_cast<std::size_t>(bench.range(0));
    const write::DocState state = document_of(paragraphs);
    const write::FindQuery query{.text = "<[st]h*e>", .wildcards = true};
    for (auto _ : bench) {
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
    const write::WriteCommand replace = write::FindReplace{.find = "the", .replace = "a", .all = true};
    for (auto _ : bench) {
        bench.PauseTiming();
        write::DocState state = original;
        bench.ResumeTiming();
        auto applied = write::apply_command(state, replace);
        if (!applied) std::abort();
        benchmark::DoNotOptimize(applied);
        bench.PauseTiming();
        state = {};
        bench.ResumeTiming();
    }
    bench.SetItemsProcessed(static_cast<std::int64_t>(bench.iterations() * paragraphs));
}
BENCHMARK(BM_ReplaceAllFrequentWord)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
