/*
 * Checks the way from a preset to SVG path text: evaluation into segments for a given size,
 * conversion of arcs into cubic curves, then number formatting. Known outlines are compared as
 * text, and small parsed presets isolate fill codes and arc cases. A final sweep runs every preset
 * at ordinary and extreme sizes, and checks each result with a grammar checker that has its own
 * test.
 */
#include "fennory/core/shape_paths.hpp"
#include "preset_parser.hpp"
#include "svg_grammar.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace fennory::core {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SvgShapePath and outside the unnamed one. Without it a failure would not show the path text
// readably.
void PrintTo(const SvgShapePath& path, std::ostream* out) {
    *out << '"' << path.d << "\" fill=" << path.fill << " stroke=" << path.stroke
         << " darken=" << path.darken;
}

namespace {

// Runs the complete chain from name to SVG text. An unknown name throws at value().
std::vector<SvgShapePath> svg(std::string_view preset, double w, double h,
                              const AdjustValues& overrides = {}) {
    return shape_paths_to_svg(preset_paths(preset_from_name(preset).value(), w, h, overrides));
}

// True if the segment has no infinite or NaN number. Curves are tested through one sum, because an
// infinity or NaN in any term makes the whole sum non-finite.
bool finite_segment(const PathSegment& segment) {
    return std::visit(
        [](const auto& s) {
            using T = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<T, MoveTo> || std::is_same_v<T, LineTo>) {
                return std::isfinite(s.to.x) && std::isfinite(s.to.y);
            } else if constexpr (std::is_same_v<T, ArcTo>) {
                return std::isfinite(s.width_radius) && std::isfinite(s.height_radius) &&
                       std::isfinite(s.start_angle) && std::isfinite(s.sweep_angle);
            } else if constexpr (std::is_same_v<T, QuadTo>) {
                return std::isfinite(s.control.x + s.control.y + s.to.x + s.to.y);
            } else if constexpr (std::is_same_v<T, CubicTo>) {
                return std::isfinite(s.control1.x + s.control1.y + s.control2.x + s.control2.y +
                                     s.to.x + s.to.y);
            } else {
                // What is left is a close segment, which has no coordinates to test.
                return true;
            }
        },
        segment);
}

TEST(ShapePaths, WriteTheKnownOutlines) {
    struct Case {
        std::string_view preset;
        double w;
        double h;
        std::vector<SvgShapePath> expected;
    };
    // Curve numbers follow from the usual quarter-circle factor of about 0.5523: for the corner
    // radius 16.667 the control point lies 16.667 * (1 - 0.5523) = 7.46 from the edge, and for the
    // half width 50 it lies at 22.39.
    const Case cases[] = {
        {"rect", 100, 50, {{"M0 0 L100 0 L100 50 L0 50 Z", true, true, 0}}},
        {"roundRect",
         200,
         100,
         {{"M0 16.67 C0 7.46 7.46 0 16.67 0 L183.33 0 C192.54 0 200 7.46 200 16.67 L200 83.33 "
           "C200 92.54 192.54 100 183.33 100 L16.67 100 C7.46 100 0 92.54 0 83.33 Z",
           true, true, 0}}},
        {"ellipse",
         100,
         50,
         {{"M0 25 C0 11.19 22.39 0 50 0 C77.61 0 100 11.19 100 25 C100 38.81 77.61 50 50 50 "
           "C22.39 50 0 38.81 0 25 Z",
           true, true, 0}}},
        {"arc",
         100,
         100,
         {{"M50 0 C77.61 0 100 22.39 100 50 L50 50 Z", true, false, 0},
          {"M50 0 C77.61 0 100 22.39 100 50", false, true, 0}}},
        {"flowChartProcess", 80, 40, {{"M0 0 L80 0 L80 40 L0 40 Z", true, true, 0}}},
        {"line", 30, 40, {{"M0 0 L30 40", false, true, 0}}},
        {"straightConnector1", 30, 40, {{"M0 0 L30 40", false, true, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(svg(c.preset, c.w, c.h), c.expected) << c.preset;
    }
    // line has no adjust values, so an override must not change its path.
    EXPECT_EQ(svg("line", 30, 40, {{"adj", 5}}), svg("line", 30, 40));
    EXPECT_TRUE(preset_adjust_defaults(ShapePreset::line).empty());
    ASSERT_EQ(preset_adjust_defaults(ShapePreset::roundRect).size(), 1u);
    EXPECT_EQ(preset_adjust_defaults(ShapePreset::roundRect)[0].value, 16667);
}

TEST(ShapePaths, FillCodesGiveFillAndDarken) {
    const std::string_view text =
        "@codes\nP 0 0 n 1\nZ\nP 0 0 0 0\nZ\nP 0 0 d 1\nZ\nP 0 0 dl 1\nZ\n"
        "P 0 0 l 1\nZ\nP 0 0 ll 1\nZ\nP 0 0 x 1\nZ\nP 0 0 xyz 1\nZ\n";
    const PresetGeometryMap map = parse_preset_text(text);
    const std::vector<ShapePath> paths = evaluate_preset_paths(map.at("codes"), 10, 10, {});
    ASSERT_EQ(paths.size(), 8u);
    // Only code "0" turns the fill off. Unknown codes such as "x" still fill, with no darkening.
    const bool fills[] = {true, false, true, true, true, true, true, true};
    // Positive values darken and negative ones lighten: d is 0.4, dl 0.2, l -0.4 and ll -0.2.
    const double darkens[] = {0, 0, 0.4, 0.2, -0.4, -0.2, 0, 0};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        EXPECT_EQ(paths[i].fill, fills[i]) << i;
        EXPECT_EQ(paths[i].darken, darkens[i]) << i;
    }
    EXPECT_FALSE(paths[1].stroke);
}

TEST(ShapePaths, ArcsOfAFullTurnOrMoreDrawOneTurn) {
    // Angles are in 60000ths of a degree, so these sweeps are 360, 400 and -400 degrees.
    for (const std::string_view sweep : {"21600000", "24000000", "-24000000"}) {
        // Operands are string views that own no characters, so the joined text is kept in a named
        // string while the map is in use.
        const std::string text =
            "@full\nP 0 0 n 1\nM 100 50\nA 50 50 0 " + std::string(sweep) + "\n";
        const PresetGeometryMap map = parse_preset_text(text);
        const std::vector<ShapePath> paths = evaluate_preset_paths(map.at("full"), 100, 100, {});
        const std::vector<PathSegment> cubics = path_to_svg_data(paths.at(0).segments);
        // One move plus four quarter-turn cubics. An uncapped sweep of 400 degrees would need a
        // fifth cubic and end 40 degrees past the start.
        ASSERT_EQ(cubics.size(), 5u) << sweep;
        const auto& end = std::get<CubicTo>(cubics.back()).to;
        EXPECT_NEAR(end.x, 100, 1e-9);
        EXPECT_NEAR(end.y, 50, 1e-9);
    }
}

TEST(ShapePaths, ArcAfterCloseStartsAtTheSubpathStart) {
    // Closing moves the pen from 0,0 back to 100,50. From there the arc's centre is 50,50 and its
    // quarter turn ends at 50,100; starting at 0,0 would shift the whole curve.
    const std::string_view text = "@closed\nP 0 0 n 1\nM 100 50\nL 0 0\nZ\nA 50 50 0 5400000\n";
    const PresetGeometryMap map = parse_preset_text(text);
    const auto paths = shape_paths_to_svg(evaluate_preset_paths(map.at("closed"), 100, 100, {}));
    EXPECT_EQ(paths.at(0).d, "M100 50 L0 0 Z C100 77.61 77.61 100 50 100");
}

TEST(ShapePaths, ZeroSweepIsOneDegenerateCubic) {
    // An arc without sweep is kept as a curve whose three points equal the pen, so it draws
    // nothing but still yields a segment.
    std::vector<PathSegment> segments{MoveTo{{10, 10}}, ArcTo{5, 5, 0, 0}};
    const auto out = path_to_svg_data(segments);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1], PathSegment(CubicTo{{10, 10}, {10, 10}, {10, 10}}));
}

TEST(ArcToPoints, RescalesVisualAnglesUnderUnevenScaling) {
    // With start angle 0 and radii 2 and 1, the centre is at 0,1 and the quarter arc ends at 0,2.
    // The pen stays in unscaled units, while the returned radii are scaled to 4 and 1.
    Point pen{2, 1};
    // A quarter arc on a 2 × 1 ellipse, drawn at double width.
    const ArcTo arc = arc_to_points(pen, 2, 1, 0, 90, 2, 1);
    EXPECT_NEAR(pen.x, 0, 1e-12);
    EXPECT_NEAR(pen.y, 2, 1e-12);
    EXPECT_EQ(arc.width_radius, 4);
    EXPECT_EQ(arc.height_radius, 1);
    EXPECT_NEAR(arc.start_angle, 0, 1e-12);
    EXPECT_NEAR(arc.sweep_angle, 90, 1e-9);

    // Off the axes the visual angles change: 45° on a circle drawn twice as
    // wide lies at atan(1/2).
    struct Case {
        double start;
        double sweep;
        double scaled_start;
        double scaled_sweep;
    };
    // The end angle is rescaled like the start. For 45 + 90 = 135 degrees it becomes 153.43, and
    // 153.43 - 26.57 = 126.87. For 45 - 90 = -45 it becomes -26.57, a sweep of -53.13. A zero
    // sweep must stay 0 and not turn into a full turn.
    const Case cases[] = {
        {45, 90, 26.56505117707799, 126.86989764584402},
        {45, -90, 26.56505117707799, -53.13010235415598},
        {45, 0, 26.56505117707799, 0},
    };
    for (const Case& c : cases) {
        Point at{0, 0};
        const ArcTo scaled = arc_to_points(at, 1, 1, c.start, c.sweep, 2, 1);
        EXPECT_NEAR(scaled.start_angle, c.scaled_start, 1e-9) << c.sweep;
        EXPECT_NEAR(scaled.sweep_angle, c.scaled_sweep, 1e-9) << c.sweep;
    }

    Point even{1, 0};
    const ArcTo same = arc_to_points(even, 1, 1, 30, 45, 3, 3);
    // Even scaling changes no angle, so the inputs come back exactly, with no rounding from
    // trigonometry.
    EXPECT_EQ(same.start_angle, 30);
    EXPECT_EQ(same.sweep_angle, 45);

    Point turn{1, 0};
    const ArcTo full = arc_to_points(turn, 1, 1, 0, 400, 2, 1);
    // A sweep above one turn is capped at 360. Rescaling only the end points would reduce 400 to
    // about the last 40 degrees.
    EXPECT_NEAR(full.sweep_angle, 360, 1e-9);
}

TEST(SvgNumbers, RoundToTwoDecimalsWithoutExponent) {
    const std::vector<ShapePath> paths{ShapePath{
        {MoveTo{{16.666, -0.004}}, LineTo{{1e9, 0.125}}, LineTo{{-2.5, 1e-7}}, ClosePath{}},
        true,
        true,
        0}};
    // -0.004 rounds to plain 0 without a minus sign, 1e9 is written out in full, 0.125 rounds up
    // to 0.13, and -2.5 gets no trailing zero.
    EXPECT_EQ(shape_paths_to_svg(paths).at(0).d, "M16.67 0 L1000000000 0.13 L-2.5 0 Z");
}

TEST(ShapePaths, EveryPresetEvaluatesToFiniteWellFormedPaths) {
    // The last two sizes have an extreme aspect ratio, where formulas that divide by a side or
    // compare sides are most likely to overflow or divide by zero.
    const std::pair<double, double> sizes[] = {{1, 1},           {100, 50}, {50, 100},
                                               {914400, 457200}, {1e9, 1},  {1, 1e9}};
    for (std::size_t i = 0; i < shape_preset_count; ++i) {
        const auto preset = static_cast<ShapePreset>(i);
        for (const auto& [w, h] : sizes) {
            const std::vector<ShapePath> paths = preset_paths(preset, w, h, {});
            // An empty result would let the loops below pass without testing anything.
            ASSERT_FALSE(paths.empty()) << preset_name(preset);
            for (const ShapePath& path : paths) {
                for (const PathSegment& segment : path.segments) {
                    EXPECT_TRUE(finite_segment(segment)) << preset_name(preset) << " " << w;
                }
                // The same segments are tested again after conversion, because turning arcs into
                // cubics adds its own trigonometry.
                for (const PathSegment& segment : path_to_svg_data(path.segments)) {
                    EXPECT_TRUE(finite_segment(segment)) << preset_name(preset) << " " << w;
                }
            }
            for (const SvgShapePath& path : shape_paths_to_svg(paths)) {
                EXPECT_EQ(testing::svg_path_problem(path.d), "")
                    << preset_name(preset) << " " << w << "x" << h << ": " << path.d;
            }
        }
    }
}

TEST(SvgGrammar, RejectsMalformedData) {
    // The checker must be strict for the sweep above to mean something. It refuses empty text, a
    // start other than M, missing operands, unknown letters, exponents, a point without digits,
    // and extra spaces, even one right after the letter.
    for (const std::string_view bad :
         {"", "L0 0", "M0", "M0 0  L1 1", "M0 0 X", "M1e5 0", "M0. 0", "M0 0 Z ", "M 0 0"}) {
        EXPECT_NE(testing::svg_path_problem(bad), "") << bad;
    }
    // "-0" is valid here, so this checker does not notice a negative zero; the rounding test
    // covers that.
    EXPECT_EQ(testing::svg_path_problem("M-0 1.5 C1 2 3 4 5 6 Q1 2 3 4 Z"), "");
}

} // namespace
} // namespace fennory::core
