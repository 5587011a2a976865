#pragma once

#include "fennory/core/preset_geometry.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fennory::core {

// A drawing's own adjust values by name; names the preset does not define
// are ignored.
using AdjustValues = std::map<std::string, std::int64_t, std::less<>>;

// Every adjust and guide name of a preset with its value for one size.
using GuideValues = std::unordered_map<std::string_view, double>;

// Adjust values (overridden or default), then each guide in definition
// order; a guide sees only the values before it.
GuideValues evaluate_guides(const PresetGeometry& geometry, double w, double h,
                            const AdjustValues& overrides);

// A known name, a decimal number, or a built-in name (l, r, hc, ss, cd4,
// wd2, ...); anything else is 0.
double resolve_guide_operand(const GuideValues& values, double w, double h,
                             std::string_view operand);

} // namespace fennory::core
