#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fennory::core {

// Names and operands are slices of the definition text they were parsed from
// (the built-in text lives for the whole process); they are resolved only
// when a preset is evaluated.

struct AdjustDefault {
    std::string_view name;
    std::int64_t value = 0;
};

struct Guide {
    std::string_view name;
    // The operator followed by its operands.
    std::vector<std::string_view> formula;
};

// One axis of a handle's reference: the adjust name it drives and its bounds.
// "-" marks an absent attribute.
struct HandleReference {
    std::string_view adjust;
    std::string_view min;
    std::string_view max;
};

struct PresetHandle {
    bool polar = false;
    // X, or the radius of a polar handle.
    HandleReference first;
    // Y, or the angle of a polar handle.
    HandleReference second;
    std::string_view x;
    std::string_view y;
};

struct ConnectionSite {
    std::string_view angle;
    std::string_view x;
    std::string_view y;
};

struct TextRect {
    std::string_view left;
    std::string_view top;
    std::string_view right;
    std::string_view bottom;
};

struct PathCommand {
    char letter = 'Z';
    std::vector<std::string_view> operands;
};

struct PresetPath {
    // 0 when the definition gives none.
    double width = 0;
    double height = 0;
    // n normal, 0 none, d darken, dl darken less, l lighten, ll lighten less.
    std::string_view fill;
    bool stroke = true;
    std::vector<PathCommand> commands;
};

struct PresetGeometry {
    std::vector<AdjustDefault> adjust_defaults;
    std::vector<Guide> guides;
    std::vector<PresetHandle> handles;
    std::vector<ConnectionSite> connection_sites;
    std::optional<TextRect> text_rect;
    std::vector<PresetPath> paths;
};

using PresetGeometryMap = std::unordered_map<std::string_view, PresetGeometry>;

// The built-in definitions, parsed on the first call (concurrent first
// callers wait for that one parse) and shared read-only afterwards.
const PresetGeometryMap& load_preset_geometries();

// None for "line" and for names without a definition.
const PresetGeometry* preset_geometry(std::string_view name);

} // namespace fennory::core
