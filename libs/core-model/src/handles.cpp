/*
 * Turns a preset's drag handles into positions plus a model of how an adjust value moves them. The
 * guides are evaluated once with the current overrides for positions and bounds; each sampled axis
 * then evaluates them again for a row of candidate adjust values and records where the handle
 * lands. A straight line, coordinate = base + k * value, is fitted through two samples next to the
 * current value. Polar handles sample the distance from the shape's centre for the first reference
 * and pass the second on as a plain angle.
 */
#include "fennory/core/handles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fennory::core {
namespace {

// Replaces a bound given as "-". It is wider than the sampling window, so an open axis reports
// this limit but is sampled only within sample_limit.
constexpr double unbounded = 2e9;
constexpr double sample_limit = 200000.0;
constexpr int sample_steps = 24;

double project(double x, double y, double w, double h, HandleProjection projection) {
    switch (projection) {
    case HandleProjection::x:
        return x;
    case HandleProjection::y:
        return y;
    case HandleProjection::radius:
        break;
    }
    // The radius is measured from the middle of the shape: in a 100 by 100 shape, a handle at
    // (100, 50) has radius 50.
    return std::hypot(x - w * 0.5, y - h * 0.5);
}

// Half away from zero, saturating: a current value far outside the sampling
// window (an outside adjust value) may not fit the override's integer.
std::int64_t adjust_value(double value) {
    // This is 2^63, which a double holds exactly but the integer type does not. Casting a value
    // outside the integer's range is undefined, so both ends are tested before the cast.
    constexpr double limit = 0x1p63;
    const double rounded = std::round(value);
    if (std::isnan(rounded)) return 0;
    if (rounded >= limit) return std::numeric_limits<std::int64_t>::max();
    if (rounded <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(rounded);
}

double bound(const GuideValues& values, double w, double h, std::string_view text, double absent) {
    return text == "-" ? absent : resolve_guide_operand(values, w, h, text);
}

} // namespace

std::vector<HandleSample>
sample_handle_positions(const PresetGeometry& geometry, double w, double h,
                        const AdjustValues& overrides, std::string_view reference,
                        std::string_view position_x, std::string_view position_y,
                        HandleProjection projection, const std::vector<double>& candidates) {
    std::vector<HandleSample> samples;
    samples.reserve(candidates.size());
    AdjustValues adjusted = overrides;
    // Works on a copy, so the caller's overrides stay unchanged. The reference remains valid
    // through the loop because nothing else is added to the map.
    std::int64_t& override_value = adjusted[std::string(reference)];
    for (const double value : candidates) {
        override_value = adjust_value(value);
        // Guides feed one another, so the whole table is rebuilt for each candidate. The guides
        // see the rounded integer, while the sample keeps the unrounded value.
        const GuideValues values = evaluate_guides(geometry, w, h, adjusted);
        const double x = resolve_guide_operand(values, w, h, position_x);
        const double y = resolve_guide_operand(values, w, h, position_y);
        samples.push_back({value, project(x, y, w, h, projection)});
    }
    return samples;
}

std::optional<HandleAxis>
handle_drag_model(const GuideValues& values, const PresetGeometry& geometry, double w, double h,
                  const AdjustValues& overrides, const HandleReference& reference,
                  std::string_view position_x, std::string_view position_y,
                  HandleProjection projection) {
    if (reference.adjust == "-") return std::nullopt;
    const double lo = bound(values, w, h, reference.min, -unbounded);
    const double hi = bound(values, w, h, reference.max, unbounded);
    HandleAxis axis;
    axis.adj = std::string(reference.adjust);
    // Formula bounds can come out reversed for some sizes; ordering them here also meets the
    // precondition of std::clamp below.
    axis.min = std::min(lo, hi);
    axis.max = std::max(lo, hi);
    if (std::isnan(axis.min) || std::isnan(axis.max)) {
        // Unusable bounds: report the axis without a drag model.
        return axis;
    }
    const double s0 = std::max(axis.min, -sample_limit);
    // Keeps the window's end at or above its start. With bounds of 300000 to 400000 both ends
    // become 300000, and the window is a single point.
    const double s1 = std::max(std::min(axis.max, sample_limit), s0);
    double current =
        std::clamp(resolve_guide_operand(values, w, h, reference.adjust), axis.min, axis.max);
    // Sorting needs an ordered value.
    if (std::isnan(current)) current = s0;

    std::vector<double> candidates;
    candidates.reserve(sample_steps + 2);
    // Gives 25 evenly spaced values including both ends; a window of 0 to 24000 is sampled at
    // every 1000. The current value is added so that the fit below can start from it.
    for (int i = 0; i <= sample_steps; ++i)
        candidates.push_back(i * (s1 - s0) / sample_steps + s0);
    candidates.push_back(current);
    std::ranges::sort(candidates);
    std::vector<double> kept;
    kept.reserve(candidates.size());
    for (const double value : candidates) {
        // Drops values less than half a unit from the last one kept, since the adjust value is an
        // integer in the end. A window of 0 to 2 with current value 1 shrinks from 26 candidates
        // to 5: 0, 0.5, 1, 1.5 and 2.
        if (kept.empty() || !(std::fabs(value - kept.back()) < 0.5)) kept.push_back(value);
    }
    axis.samples = sample_handle_positions(geometry, w, h, overrides, reference.adjust, position_x,
                                           position_y, projection, kept);

    // The current value may itself have been dropped in favour of a close neighbour, so the search
    // uses the same half-unit tolerance and not equality.
    const auto near = std::ranges::find_if(axis.samples, [&](const HandleSample& sample) {
        return std::fabs(sample.value - current) < 0.5;
    });
    const std::size_t i =
        near == axis.samples.end() ? 0 : static_cast<std::size_t>(near - axis.samples.begin());
    // Pairs the current sample with the next one, or with the previous one at the end of the list.
    // With a single sample both indices stay equal and the slope becomes 0.
    std::size_t first = i;
    std::size_t second = i;
    if (i + 1 < axis.samples.size())
        second = i + 1;
    else if (i > 0)
        first = i - 1;
    const HandleSample& s = axis.samples[first];
    const HandleSample& t = axis.samples[second];
    // Samples (100, 10) and (200, 30) give k = 20 / 100 = 0.2 and base = 10 - 100 * 0.2 = -10. The
    // guard avoids dividing by zero when both are the same sample.
    axis.k = std::fabs(t.value - s.value) > 1e-9
                 ? (t.coordinate - s.coordinate) / (t.value - s.value)
                 : 0.0;
    axis.base = s.coordinate - s.value * axis.k;
    return axis;
}

ShapeHandle evaluate_handle(const PresetHandle& handle, const GuideValues& values,
                            const PresetGeometry& geometry, double w, double h,
                            const AdjustValues& overrides) {
    ShapeHandle out;
    out.x = resolve_guide_operand(values, w, h, handle.x);
    out.y = resolve_guide_operand(values, w, h, handle.y);
    out.polar = handle.polar;
    if (!handle.polar) {
        out.x_axis = handle_drag_model(values, geometry, w, h, overrides, handle.first, handle.x,
                                       handle.y, HandleProjection::x);
        out.y_axis = handle_drag_model(values, geometry, w, h, overrides, handle.second, handle.x,
                                       handle.y, HandleProjection::y);
        return out;
    }
    out.x_axis = handle_drag_model(values, geometry, w, h, overrides, handle.first, handle.x,
                                   handle.y, HandleProjection::radius);
    if (handle.second.adjust != "-") {
        // The angle follows the pointer directly; no sampling.
        HandleAxis angle;
        angle.adj = std::string(handle.second.adjust);
        angle.k = 1;
        // Without explicit bounds the angle runs from 0 to one unit below a full turn, which is
        // 360 * 60000 = 21600000.
        angle.min = bound(values, w, h, handle.second.min, 0);
        angle.max = bound(values, w, h, handle.second.max, 21599999);
        out.y_axis = std::move(angle);
    }
    return out;
}

std::vector<ShapeHandle> evaluate_preset_handles(const PresetGeometry& geometry, double w, double h,
                                                 const AdjustValues& overrides) {
    const GuideValues values = evaluate_guides(geometry, w, h, overrides);
    std::vector<ShapeHandle> handles;
    handles.reserve(geometry.handles.size());
    for (const PresetHandle& handle : geometry.handles) {
        handles.push_back(evaluate_handle(handle, values, geometry, w, h, overrides));
    }
    return handles;
}

std::vector<ShapeHandle> preset_handles(ShapePreset preset, double w, double h,
                                        const AdjustValues& overrides) {
    // A line has no handles and skips the lookup; a preset with no geometry also gives an empty
    // list.
    const PresetGeometry* geometry =
        preset == ShapePreset::line ? nullptr : preset_geometry(preset_name(preset));
    return geometry == nullptr ? std::vector<ShapeHandle>{}
                               : evaluate_preset_handles(*geometry, w, h, overrides);
}

} // namespace fennory::core
