/*
 * Times two computations over the whole range of shape presets at a fixed 240 by 160 size:
 * outlines turned into SVG path strings, and handles. Both benchmarks load the preset geometries
 * before their timed loop, then cast the indices below shape_preset_count to ShapePreset. Items
 * processed are presets, not rounds, so the two rates can be compared.
 */
#include "fennory/core/handles.hpp"
#include "fennory/core/shape_paths.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace fennory::core;

// Outline paths of every preset written as SVG path data, as one
// ShapePaths answer for the whole gallery would compute them.
void BM_AllPresetPathsToSvg(benchmark::State& state) {
    load_preset_geometries();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < shape_preset_count; ++i) {
            const auto paths = preset_paths(static_cast<ShapePreset>(i), 240, 160, {});
            // Summing the string lengths gives DoNotOptimize one value that depends on each path,
            // so the conversion can't be dropped as unused.
            for (const SvgShapePath& path : shape_paths_to_svg(paths))
                bytes += path.d.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * shape_preset_count));
}
BENCHMARK(BM_AllPresetPathsToSvg);

void BM_AllPresetHandles(benchmark::State& state) {
    load_preset_geometries();
    for (auto _ : state) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < shape_preset_count; ++i) {
            count += preset_handles(static_cast<ShapePreset>(i), 240, 160, {}).size();
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * shape_preset_count));
}
BENCHMARK(BM_AllPresetHandles);

} // namespace
