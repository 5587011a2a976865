/*
 * Turns preset path commands into scaled segments and those into SVG path data. The guides are
 * evaluated once per shape; evaluate_path_commands then resolves the operands, follows the pen in
 * the path's own coordinates and emits segments scaled to the requested size. Arcs remain arcs at
 * that stage, and flatten_arcs later replaces them with cubic curves, both for the SVG string and
 * for path_to_svg_data. Both stages convert arc angles through parametric_arc, which keeps the
 * tracked pen in line with the curves drawn.
 */
#include "fennory/core/shape_paths.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>

namespace fennory::core {
namespace {

constexpr double radians_per_degree = 0.017453292519943295;
constexpr double degrees_per_radian = 57.29577951308232;
constexpr double full_turn = 6.283185307179586;

// The parametric start angle and sweep of a DrawingML arc, whose angles are
// visual angles on the ellipse.
struct ParametricArc {
    double start = 0;
    double sweep = 0;
};

double parametric_angle(double degrees, double width_radius, double height_radius) {
    return std::atan2(std::sin(degrees * radians_per_degree) * width_radius,
                      std::cos(degrees * radians_per_degree) * height_radius);
}

ParametricArc parametric_arc(double width_radius, double height_radius, double start,
                             double sweep) {
    const double t0 = parametric_angle(start, width_radius, height_radius);
    double turn = 0;
    // A full sweep ends where it starts, so the difference of the two angles would be 0. Larger
    // sweeps are cut to one turn.
    if (std::fabs(sweep) >= 360.0) {
        turn = std::signbit(sweep) ? -full_turn : full_turn;
    } else if (sweep > 0) {
        turn = parametric_angle(start + sweep, width_radius, height_radius) - t0;
        // atan2 returns at most half a turn either way, so the difference may need a full turn
        // added to follow the sweep. On a circle, start 90 and sweep 180 end at -90; -90 - 90 =
        // -180, which becomes 180.
        while (turn < 0)
            turn += full_turn;
        // A sweep just short of 360 can round to the same end angle, and it must count as a full
        // turn and not as nothing.
        if (sweep > 180.0 && turn == 0) turn = full_turn;
    } else if (sweep < 0) {
        turn = parametric_angle(start + sweep, width_radius, height_radius) - t0;
        while (turn > 0)
            turn -= full_turn;
    }
    return {t0, turn};
}

// Tells how many operands to resolve for a letter. Letters not listed take none and are evaluated
// as a path close.
std::uint8_t command_operand_count(char letter) {
    switch (letter) {
    case 'M':
    case 'L':
        return 2;
    case 'A':
    case 'Q':
        return 4;
    case 'C':
        return 6;
    default:
        return 0;
    }
}

void append_number(std::string& out, double value) {
    // Rounds to hundredths; to_chars then writes the shortest form, so 12.3456 prints as 12.35 and
    // 2.5 as 2.5.
    double rounded = std::round(value * 100.0) / 100.0;
    // Every zero prints as 0: arcs through the axes leave tiny negative
    // residues that would otherwise read -0.
    if (rounded == 0) rounded = 0;
    // Room for any double in fixed notation.
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                      std::chars_format::fixed);
    out.append(buffer.data(), result.ptr);
}

// Writes the letter followed by its points, as in "L10 5". An empty list writes the letter alone,
// which is how a close is printed.
void append_points(std::string& out, char letter, std::initializer_list<Point> points) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(letter);
    bool first = true;
    for (const Point& point : points) {
        if (!first) out.push_back(' ');
        first = false;
        append_number(out, point.x);
        out.push_back(' ');
        append_number(out, point.y);
    }
}

// Passes every segment on to `emit`, arcs replaced by cubic curves (one per
// quarter turn at most).
template <typename Emit>
void flatten_arcs(const std::vector<PathSegment>& segments, Emit&& emit) {
    // An arc segment holds only radii and angles and starts wherever the previous segment ended,
    // so the end point of every segment has to be tracked.
    Point current;
    Point subpath_start;
    for (const PathSegment& segment : segments) {
        if (const auto* arc = std::get_if<ArcTo>(&segment)) {
            const double rx = arc->width_radius;
            const double ry = arc->height_radius;
            const ParametricArc p = parametric_arc(rx, ry, arc->start_angle, arc->sweep_angle);
            // Works back from the start point to the centre: from (100, 50) with both radii 50 and
            // a start angle of 0, the centre is (50, 50).
            const Point centre{current.x - rx * std::cos(p.start),
                               current.y - ry * std::sin(p.start)};
            // A sweep of 270 degrees gives three curves. The minimum of one keeps the division
            // below valid when the sweep is 0.
            const double curves =
                std::max(1.0, std::ceil(std::fabs(p.sweep) / (std::numbers::pi / 2.0)));
            const double step = p.sweep / curves;
            // The usual handle length for approximating an arc by a cubic, about 0.5523 for a
            // quarter turn. It is negative for a negative step, which turns the control points to
            // follow the sweep.
            const double k = (4.0 / 3.0) * std::tan(step * 0.25);
            for (int i = 0; i < static_cast<int>(curves); ++i) {
                const double a = i * step + p.start;
                const double b = a + step;
                const Point p0{centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)};
                const Point p3{centre.x + rx * std::cos(b), centre.y + ry * std::sin(b)};
                // The control points lie on the tangents at the two ends, ahead of the start and
                // behind the end, so neighbouring curves join smoothly.
                emit(PathSegment(CubicTo{{p0.x - k * rx * std::sin(a), p0.y + k * ry * std::cos(a)},
                                         {p3.x + k * rx * std::sin(b), p3.y - k * ry * std::cos(b)},
                                         p3}));
                current = p3;
            }
            continue;
        }
        if (const auto* move = std::get_if<MoveTo>(&segment)) {
            current = subpath_start = move->to;
        } else if (const auto* line = std::get_if<LineTo>(&segment)) {
            current = line->to;
        } else if (const auto* quad = std::get_if<QuadTo>(&segment)) {
            current = quad->to;
        } else if (const auto* cubic = std::get_if<CubicTo>(&segment)) {
            current = cubic->to;
        } else {
            // Closing returns to the start of the subpath, where a following arc would begin.
            current = subpath_start;
        }
        emit(segment);
    }
}

std::string svg_path_data(const std::vector<PathSegment>& segments) {
    std::string out;
    // A rough size: a cubic with two-decimal numbers takes about 40 bytes.
    out.reserve(segments.size() * 40);
    // flatten_arcs passes no arcs on, so what reaches the last branch is a close.
    flatten_arcs(segments, [&out](const PathSegment& segment) {
        if (const auto* move = std::get_if<MoveTo>(&segment)) {
            append_points(out, 'M', {move->to});
        } else if (const auto* line = std::get_if<LineTo>(&segment)) {
            append_points(out, 'L', {line->to});
        } else if (const auto* quad = std::get_if<QuadTo>(&segment)) {
            append_points(out, 'Q', {quad->control, quad->to});
        } else if (const auto* cubic = std::get_if<CubicTo>(&segment)) {
            append_points(out, 'C', {cubic->control1, cubic->control2, cubic->to});
        } else {
            append_points(out, 'Z', {});
        }
    });
    return out;
}

} // namespace

// Does two things: moves the pen to the arc's end in unscaled path coordinates and returns the arc
// with scaled radii. The pen must stay unscaled because later commands are given in path
// coordinates.
ArcTo arc_to_points(Point& pen, double width_radius, double height_radius, double start_angle,
                    double sweep_angle, double sx, double sy) {
    const ParametricArc arc = parametric_arc(width_radius, height_radius, start_angle, sweep_angle);
    pen.x =
        pen.x - width_radius * std::cos(arc.start) + width_radius * std::cos(arc.start + arc.sweep);
    pen.y = pen.y - height_radius * std::sin(arc.start) +
            height_radius * std::sin(arc.start + arc.sweep);
    ArcTo out{width_radius * sx, height_radius * sy, start_angle, sweep_angle};
    // Equal factors keep the angles, and a zero radius leaves no ellipse to measure them on, so
    // both cases keep the given angles.
    if (sx != sy && out.width_radius != 0 && out.height_radius != 0) {
        // Non-uniform scaling changes the visual angles of the arc.
        const auto visual = [&](double t) {
            return std::atan2(std::sin(t) * out.height_radius, std::cos(t) * out.width_radius) *
                   degrees_per_radian;
        };
        const double start = visual(arc.start);
        const double end = visual(arc.start + arc.sweep);
        // The end directions alone cannot show a whole turn, so it is split off here and added
        // again as 360 degrees below.
        const double turns = std::trunc(arc.sweep / full_turn);
        const double rest = (turns + turns) * -std::numbers::pi + arc.sweep;
        double delta = end - start;
        if (rest > 0) {
            // Brings the difference into the direction of the sweep. From 170 to -170 degrees with
            // a positive sweep, -340 becomes 20.
            while (delta <= 0)
                delta += 360.0;
        } else if (rest == 0) {
            delta = 0;
        } else if (rest < 0) {
            while (delta >= 0)
                delta -= 360.0;
        }
        out.start_angle = start;
        out.sweep_angle = turns * 360.0 + delta;
    }
    return out;
}

ShapePath evaluate_path_commands(const PresetPath& path, const GuideValues& values, double w,
                                 double h) {
    // A path may be drawn in its own box: one 21600 wide in a shape 216 wide is scaled by 0.01. A
    // size of 0 means that the path already uses shape coordinates.
    const double sx = path.width > 0 ? w / path.width : 1.0;
    const double sy = path.height > 0 ? h / path.height : 1.0;
    ShapePath out;
    out.segments.reserve(path.commands.size());
    Point pen;
    Point subpath_start;
    for (const PathCommand& command : path.commands) {
        // Operands that are missing stay 0, and those beyond the letter's count are ignored.
        std::array<double, 6> v{};
        const std::size_t count =
            std::min<std::size_t>(command.operands.size(), command_operand_count(command.letter));
        for (std::size_t i = 0; i < count; ++i) {
            v[i] = resolve_guide_operand(values, w, h, command.operands[i]);
        }
        const auto scaled = [&](double x, double y) { return Point{x * sx, y * sy}; };
        switch (command.letter) {
        case 'M':
            // The pen takes the raw values and the segment the scaled ones; mixing them would
            // misplace later arcs.
            pen = subpath_start = Point{v[0], v[1]};
            out.segments.emplace_back(MoveTo{scaled(v[0], v[1])});
            break;
        case 'L':
            pen = Point{v[0], v[1]};
            out.segments.emplace_back(LineTo{scaled(v[0], v[1])});
            break;
        case 'A':
            // The file's angles are in 60000ths of a degree, so 5400000 becomes 90. The call also
            // moves the pen.
            out.segments.emplace_back(
                arc_to_points(pen, v[0], v[1], v[2] / 60000.0, v[3] / 60000.0, sx, sy));
            break;
        case 'Q':
            pen = Point{v[2], v[3]};
            out.segments.emplace_back(QuadTo{scaled(v[0], v[1]), scaled(v[2], v[3])});
            break;
        case 'C':
            pen = Point{v[4], v[5]};
            out.segments.emplace_back(
                CubicTo{scaled(v[0], v[1]), scaled(v[2], v[3]), scaled(v[4], v[5])});
            break;
        default:
            pen = subpath_start;
            out.segments.emplace_back(ClosePath{});
            break;
        }
    }
    // One-character modes are "0" for no fill, "d" for 0.4 and "l" for -0.4; another single
    // character, such as the "-" of a missing token, is a plain fill. Longer modes are filled,
    // with "dl" as 0.2 and "ll" as -0.2.
    if (path.fill.size() == 1) {
        out.fill = path.fill != "0";
        out.darken = path.fill == "d" ? 0.4 : path.fill == "l" ? -0.4 : 0.0;
    } else {
        out.fill = true;
        out.darken = path.fill == "dl" ? 0.2 : path.fill == "ll" ? -0.2 : 0.0;
    }
    out.stroke = path.stroke;
    return out;
}

std::vector<ShapePath> evaluate_preset_paths(const PresetGeometry& geometry, double w, double h,
                                             const AdjustValues& overrides) {
    const GuideValues values = evaluate_guides(geometry, w, h, overrides);
    std::vector<ShapePath> paths;
    paths.reserve(geometry.paths.size());
    for (const PresetPath& path : geometry.paths) {
        paths.push_back(evaluate_path_commands(path, values, w, h));
    }
    return paths;
}

std::vector<ShapePath> preset_paths(ShapePreset preset, double w, double h,
                                    const AdjustValues& overrides) {
    if (preset == ShapePreset::line) {
        // A line needs no geometry: it is one stroked, unfilled diagonal from the origin to (w,
        // h).
        return {ShapePath{{MoveTo{{0, 0}}, LineTo{{w, h}}}, false, true, 0}};
    }
    const PresetGeometry* geometry = preset_geometry(preset_name(preset));
    // A preset without geometry is drawn as a rectangle, so the definitions have to contain a
    // "rect" record.
    if (geometry == nullptr) geometry = preset_geometry("rect");
    return evaluate_preset_paths(*geometry, w, h, overrides);
}

std::vector<AdjustDefault> preset_adjust_defaults(ShapePreset preset) {
    if (preset == ShapePreset::line) return {};
    const PresetGeometry* geometry = preset_geometry(preset_name(preset));
    // Unlike preset_paths, this does not fall back to the rectangle: an unknown preset has no
    // adjust values.
    return geometry == nullptr ? std::vector<AdjustDefault>{} : geometry->adjust_defaults;
}

std::vector<PathSegment> path_to_svg_data(const std::vector<PathSegment>& segments) {
    std::vector<PathSegment> out;
    // The reservation is only a starting size, since one arc can become up to four curves.
    out.reserve(segments.size());
    flatten_arcs(segments, [&out](const PathSegment& segment) { out.push_back(segment); });
    return out;
}

// Converts path by path and keeps the order, so later paths are still painted over earlier ones if
// drawn in sequence.
std::vector<SvgShapePath> shape_paths_to_svg(const std::vector<ShapePath>& paths) {
    std::vector<SvgShapePath> out;
    out.reserve(paths.size());
    for (const ShapePath& path : paths) {
        out.push_back({svg_path_data(path.segments), path.fill, path.stroke, path.darken});
    }
    return out;
}

} // namespace fennory::core
