#pragma once

#include "fennory/core/guides.hpp"
#include "fennory/core/preset_geometry.hpp"
#include "fennory/core/shape_preset.hpp"

#include <string>
#include <variant>
#include <vector>

namespace fennory::core {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

// Segments in absolute output coordinates.
struct MoveTo {
    Point to;
    bool operator==(const MoveTo&) const = default;
};

struct LineTo {
    Point to;
    bool operator==(const LineTo&) const = default;
};

// An elliptic arc from the current point; angles in degrees.
struct ArcTo {
    double width_radius = 0;
    double height_radius = 0;
    double start_angle = 0;
    double sweep_angle = 0;
    bool operator==(const ArcTo&) const = default;
};

struct QuadTo {
    Point control;
    Point to;
    bool operator==(const QuadTo&) const = default;
};

struct CubicTo {
    Point control1;
    Point control2;
    Point to;
    bool operator==(const CubicTo&) const = default;
};

struct ClosePath {
    bool operator==(const ClosePath&) const = default;
};

using PathSegment = std::variant<MoveTo, LineTo, ArcTo, QuadTo, CubicTo, ClosePath>;

struct ShapePath {
    std::vector<PathSegment> segments;
    bool fill = true;
    bool stroke = true;
    // 0.4 darken, 0.2 darken less, 0 normal, -0.2 lighten less, -0.4 lighten.
    double darken = 0;
};

// A path written as SVG path data.
struct SvgShapePath {
    std::string d;
    bool fill = true;
    bool stroke = true;
    double darken = 0;

    bool operator==(const SvgShapePath&) const = default;
};

// `line` is the diagonal from (0, 0) to (w, h); a preset without a definition
// draws as `rect`.
std::vector<ShapePath> preset_paths(ShapePreset preset, double w, double h,
                                    const AdjustValues& overrides);

std::vector<ShapePath> evaluate_preset_paths(const PresetGeometry& geometry, double w, double h,
                                             const AdjustValues& overrides);

ShapePath evaluate_path_commands(const PresetPath& path, const GuideValues& values, double w,
                                 double h);

// The DrawingML arcTo step: the arc starts at `pen` (path units, moved to the
// arc's end); the result is in output units, scaled by sx and sy.
ArcTo arc_to_points(Point& pen, double width_radius, double height_radius, double start_angle,
                    double sweep_angle, double sx, double sy);

// Empty for `line` and for a preset without a definition.
std::vector<AdjustDefault> preset_adjust_defaults(ShapePreset preset);

// The same segments with every arc replaced by cubic curves (one per
// quarter turn at most).
std::vector<PathSegment> path_to_svg_data(const std::vector<PathSegment>& segments);

std::vector<SvgShapePath> shape_paths_to_svg(const std::vector<ShapePath>& paths);

} // namespace fennory::core
