#pragma once

#include "fennory/core/guides.hpp"
#include "fennory/core/preset_geometry.hpp"
#include "fennory/core/shape_preset.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fennory::core {

struct HandleSample {
    double value = 0;
    double coordinate = 0;

    bool operator==(const HandleSample&) const = default;
};

// How dragging moves one adjust value: near the current value,
// coordinate ≈ base + k × value; the samples tabulate the rest.
struct HandleAxis {
    std::string adj;
    double base = 0;
    double k = 0;
    double min = 0;
    double max = 0;
    // Ascending by value.
    std::vector<HandleSample> samples;
};

struct ShapeHandle {
    double x = 0;
    double y = 0;
    bool polar = false;
    // XY handle: horizontal and vertical reference. Polar handle: radius and
    // angle reference.
    std::optional<HandleAxis> x_axis;
    std::optional<HandleAxis> y_axis;
};

// Which coordinate of a handle position an axis follows.
enum class HandleProjection : std::uint8_t {
    x,
    y,
    // Distance from the shape centre.
    radius,
};

// Empty for `line` and for a preset without a definition.
std::vector<ShapeHandle> preset_handles(ShapePreset preset, double w, double h,
                                        const AdjustValues& overrides);

std::vector<ShapeHandle> evaluate_preset_handles(const PresetGeometry& geometry, double w, double h,
                                                 const AdjustValues& overrides);

ShapeHandle evaluate_handle(const PresetHandle& handle, const GuideValues& values,
                            const PresetGeometry& geometry, double w, double h,
                            const AdjustValues& overrides);

// None when the reference is "-".
std::optional<HandleAxis>
handle_drag_model(const GuideValues& values, const PresetGeometry& geometry, double w, double h,
                  const AdjustValues& overrides, const HandleReference& reference,
                  std::string_view position_x, std::string_view position_y,
                  HandleProjection projection);

// One sample per candidate value: the handle position (projected) with the
// reference set to that value.
std::vector<HandleSample>
sample_handle_positions(const PresetGeometry& geometry, double w, double h,
                        const AdjustValues& overrides, std::string_view reference,
                        std::string_view position_x, std::string_view position_y,
                        HandleProjection projection, const std::vector<double>& candidates);

} // namespace fennory::core
