/*
 * Converts shape presets to and from names through one generated table, whose order must follow
 * the enumerator values because both functions cast between index and enum.
 */
#include "fennory/core/shape_preset.hpp"

#include "generated/preset_names.hpp"

namespace fennory::core {

std::optional<ShapePreset> preset_from_name(std::string_view name) {
    // Checked before the table, so this name yields line whatever the table holds.
    if (name == "straightConnector1") return ShapePreset::line;
    for (std::size_t i = 0; i < shape_preset_count; ++i) {
        if (preset_names[i] == name) return static_cast<ShapePreset>(i);
    }
    return std::nullopt;
}

std::string_view preset_name(ShapePreset preset) {
    return preset_names[static_cast<std::size_t>(preset)];
}

} // namespace fennory::core
