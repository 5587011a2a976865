#include "fennory/core/handles.hpp"
#include "fennory/core/shape_paths.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// A preset at any size with any adjust values: evaluation ends, never
// crashes, and the SVG text is produced for every path.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fennory::core;
    if (size < 1 + 2 * sizeof(double)) return 0;
    const auto preset = static_cast<ShapePreset>(data[0] % shape_preset_count);
    double w = 0;
    double h = 0;
    std::memcpy(&w, data + 1, sizeof w);
    std::memcpy(&h, data + 1 + sizeof w, sizeof h);
    // The dispatcher clamps sizes the same way before it asks.
    w = std::isnan(w) ? 1 : std::clamp(w, 1.0, 1e9);
    h = std::isnan(h) ? 1 : std::clamp(h, 1.0, 1e9);
    AdjustValues adjust;
    std::size_t at = 1 + 2 * sizeof(double);
    for (const AdjustDefault& value : preset_adjust_defaults(preset)) {
        if (at + sizeof(std::int64_t) > size) break;
        std::int64_t v = 0;
        std::memcpy(&v, data + at, sizeof v);
        at += sizeof v;
        adjust[std::string(value.name)] = v;
    }
    const auto svg = shape_paths_to_svg(preset_paths(preset, w, h, adjust));
    if (svg.empty()) std::abort();
    (void)preset_handles(preset, w, h, adjust);
    return 0;
}
