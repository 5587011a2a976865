#include "fennory/core/media.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace fennory::core;

// 10,000 inserts of 4 KiB pictures, every second one a repeat of an earlier
// picture, so half the inserts go through the de-duplication compare.
void BM_MediaInsertHalfDuplicates(benchmark::State& state) {
    constexpr int inserts = 10000;
    std::vector<std::vector<std::uint8_t>> pictures(inserts / 2, std::vector<std::uint8_t>(4096));
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        for (std::size_t j = 0; j < pictures[i].size(); ++j) {
            pictures[i][j] = static_cast<std::uint8_t>(i * 31 + j * 7 + (i >> 8));
        }
    }
    for (auto _ : state) {
        MediaStore store = new_media_store();
        for (int i = 0; i < inserts; ++i) {
            const std::size_t picture = i % 2 == 0 ? i / 2 : (i / 2) / 2;
            benchmark::DoNotOptimize(media_insert(store, "image/png", pictures[picture]));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * inserts));
}
BENCHMARK(BM_MediaInsertHalfDuplicates)->Unit(benchmark::kMillisecond);

} // namespace
