#pragma once

// Small value builders shared by the built-in style tables.

#include "fennory/model/records/properties.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace fennory::model::detail {

inline Color theme_color(ThemeColorSlot slot, double tint) {
    return ThemeColor{slot, tint};
}

inline FontFace theme_font(ThemeFontSlot slot) {
    return ThemeFont{slot};
}

inline Spacing spacing(std::optional<std::int32_t> before, std::optional<std::int32_t> after,
                       std::optional<double> line_factor = std::nullopt) {
    Spacing result;
    result.before = before;
    result.after = after;
    if (line_factor) result.line = LineMultiple{*line_factor};
    return result;
}

// Rounded half away from zero and saturated to the target range; NaN gives 0.
template <class Int>
Int rounded_saturated(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded <= static_cast<double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(rounded);
}

// A font size in hundredths of a point.
inline std::uint32_t size_from_points(double points) {
    return rounded_saturated<std::uint32_t>(points * 100.0);
}

} // namespace fennory::model::detail
