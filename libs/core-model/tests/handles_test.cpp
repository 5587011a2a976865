/*
 * Checks how preset shapes turn their adjust definitions into draggable handles: position, axis
 * bounds, and the samples and straight-line fit that link a pointer coordinate to an adjust value.
 * Some tests go through the built-in presets by name with the local helper. Others parse a small
 * preset text and evaluate it directly, which allows bounds that a test can choose. Expected
 * numbers follow from evenly spaced samples plus the current adjust value, so a change in the
 * sampling shows up in slopes and sample counts alike.
 */
#include "fennory/core/handles.hpp"
#include "preset_parser.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fennory::core {
namespace {

// An unknown preset name makes value() throw, so a misspelt name fails the calling test instead of
// giving an empty list.
std::vector<ShapeHandle> handles(std::string_view preset, double w, double h,
                                 const AdjustValues& overrides = {}) {
    return preset_handles(preset_from_name(preset).value(), w, h, overrides);
}

TEST(PresetHandles, RoundRectCornerHandle) {
    const std::vector<ShapeHandle> found = handles("roundRect", 200, 100);
    ASSERT_EQ(found.size(), 1u);
    const ShapeHandle& handle = found[0];
    // The shorter side is 100, so the default adjust 16667 gives 100 * 16667 / 100000 = 16.667.
    EXPECT_NEAR(handle.x, 16.667, 1e-9);
    EXPECT_EQ(handle.y, 0);
    EXPECT_FALSE(handle.polar);
    EXPECT_FALSE(handle.y_axis.has_value());
    ASSERT_TRUE(handle.x_axis.has_value());
    const HandleAxis& axis = *handle.x_axis;
    EXPECT_EQ(axis.adj, "adj");
    EXPECT_EQ(axis.min, 0);
    EXPECT_EQ(axis.max, 50000);
    // 25 samples split 0..50000 into 24 steps of 2083.33. The current value 16667 lies within one
    // unit of the sample at 16666.67 and adds no 26th entry.
    ASSERT_EQ(axis.samples.size(), 25u);
    EXPECT_EQ(axis.samples.front(), (HandleSample{0, 0}));
    EXPECT_EQ(axis.samples.back().value, 50000);
    EXPECT_NEAR(axis.samples.back().coordinate, 50, 1e-9);
    // The fit runs through the neighbouring samples 16666.67 and 18750. The first is evaluated at
    // the rounded adjust 16667, so the slope is (18.75 - 16.667) / 2083.33 = 0.00099984, not
    // exactly 0.001, and the base is 16.667 - 16.664 = 0.003.
    EXPECT_NEAR(axis.k, 0.00099984, 0.000000005);
    EXPECT_NEAR(axis.base, 0.003, 0.0000005);
    // Values must rise strictly: two equal neighbours would give a zero divisor when a slope is
    // taken between them.
    for (std::size_t i = 1; i < axis.samples.size(); ++i) {
        EXPECT_LT(axis.samples[i - 1].value, axis.samples[i].value);
    }
}

TEST(PresetHandles, DonutRadiusMovesInwards) {
    const std::vector<ShapeHandle> found = handles("donut", 100, 100);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].polar);
    EXPECT_EQ(found[0].x, 25);
    EXPECT_EQ(found[0].y, 50);
    ASSERT_TRUE(found[0].x_axis.has_value());
    EXPECT_EQ(found[0].x_axis->adj, "adj");
    EXPECT_EQ(found[0].x_axis->min, 0);
    EXPECT_EQ(found[0].x_axis->max, 50000);
    // The handle sits left of the centre at x = 50. A larger adjust moves it towards the centre,
    // so its radius shrinks and the slope is negative.
    EXPECT_LT(found[0].x_axis->k, 0);
    EXPECT_FALSE(found[0].y_axis.has_value());
}

TEST(PresetHandles, PieAnglesFollowThePointer) {
    const std::vector<ShapeHandle> found = handles("pie", 100, 100);
    ASSERT_EQ(found.size(), 2u);
    const std::string_view names[] = {"adj1", "adj2"};
    // The first handle is at angle 0, on the right edge. The second is three quarters of a turn
    // further with y pointing down, which is the top centre.
    const double xs[] = {100, 50};
    const double ys[] = {50, 0};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(found[i].polar);
        EXPECT_FALSE(found[i].x_axis.has_value());
        ASSERT_TRUE(found[i].y_axis.has_value());
        const HandleAxis& angle = *found[i].y_axis;
        EXPECT_EQ(angle.adj, names[i]);
        // For an angle the coordinate is the adjust value itself, so base 0 and slope 1 are exact
        // and no samples are needed.
        EXPECT_EQ(angle.base, 0);
        EXPECT_EQ(angle.k, 1);
        EXPECT_EQ(angle.min, 0);
        EXPECT_EQ(angle.max, 21599999);
        EXPECT_TRUE(angle.samples.empty());
        EXPECT_NEAR(found[i].x, xs[i], 1e-9);
        EXPECT_NEAR(found[i].y, ys[i], 1e-9);
    }
}

TEST(PresetHandles, BoundsAreOrderedAndOpenBoundsSampleOnlyTheWindow) {
    // Both presets place the handle at x = 100 * adj / 100000, so adjust 1000 gives x = 1. In
    // "open" the upper bound is "-", and in "reversed" the larger bound comes first.
    const std::string_view text =
        "@open\nv adj 1000\ng x */ w adj 100000\nh adj 0 - - - - x t\n"
        "@reversed\nv adj 1000\ng x */ w adj 100000\nh adj 50000 0 - - - x t\n";
    const PresetGeometryMap map = parse_preset_text(text);
    const auto open = evaluate_preset_handles(map.at("open"), 100, 100, {});
    ASSERT_TRUE(open.at(0).x_axis.has_value());
    EXPECT_EQ(open[0].x_axis->min, 0);
    // A missing upper bound becomes a huge finite number, while the samples stop at 200000.
    // Spreading 25 samples over the whole range would leave almost none near useful values.
    EXPECT_EQ(open[0].x_axis->max, 2000000000);
    EXPECT_EQ(open[0].x_axis->samples.back().value, 200000);
    // Samples use integer-rounded adjust values: [1000, 1] and [8333.33, 8.333].
    EXPECT_NEAR(open[0].x_axis->k, 7.333 / 7333.3333, 1e-9);

    const auto reversed = evaluate_preset_handles(map.at("reversed"), 100, 100, {});
    EXPECT_EQ(reversed.at(0).x_axis->min, 0);
    EXPECT_EQ(reversed[0].x_axis->max, 50000);
    // The current value is clamped into the bounds before sampling.
    const auto clamped = evaluate_preset_handles(map.at("reversed"), 100, 100, {{"adj", -900}});
    EXPECT_EQ(clamped.at(0).x_axis->samples.front(), (HandleSample{0, 0}));
    // The clamped value 0 coincides with the first even sample, so the count stays at 25.
    EXPECT_EQ(clamped[0].x_axis->samples.size(), 25u);
}

TEST(PresetHandles, ExtremeAdjustValuesSampleWithoutOverflow) {
    // The bound follows the adjust value itself, so the current value, and
    // with it a sample, lies far outside the sampling window.
    const std::string_view text = "@wide\nv adj 0\ng top val adj\nh adj 0 top - - - adj t\n";
    const PresetGeometryMap map = parse_preset_text(text);
    struct Case {
        std::int64_t adjust;
        HandleSample last;
    };
    // The two largest cases are not exact as doubles: 2^63 - 1 rounds up to 2^63 and 2^62 - 1 to
    // 2^62. A sample of 2^63 no longer fits a 64-bit signed integer, so a plain cast back to an
    // adjust value would be undefined behaviour.
    const Case cases[] = {
        {std::numeric_limits<std::int64_t>::max(), {0x1p63, 0x1p63}},
        {std::numeric_limits<std::int64_t>::max() / 2, {0x1p62, 0x1p62}},
        {5000000, {5000000, 5000000}},
    };
    for (const Case& c : cases) {
        const auto found = evaluate_preset_handles(map.at("wide"), 100, 100, {{"adj", c.adjust}});
        ASSERT_TRUE(found.at(0).x_axis.has_value());
        const HandleAxis& axis = *found[0].x_axis;
        EXPECT_EQ(axis.max, static_cast<double>(c.adjust));
        EXPECT_EQ(axis.samples.back(), c.last) << c.adjust;
    }
}

TEST(PresetHandles, EmptyForLineAndPresetsWithoutHandles) {
    EXPECT_TRUE(handles("line", 10, 10).empty());
    EXPECT_TRUE(handles("rect", 10, 10).empty());
}

TEST(PresetHandles, EveryPresetGivesFiniteModels) {
    // Walks the enum by number, which relies on the presets being numbered from 0 without gaps.
    for (std::size_t i = 0; i < shape_preset_count; ++i) {
        const auto preset = static_cast<ShapePreset>(i);
        for (const ShapeHandle& handle : preset_handles(preset, 300, 200, {})) {
            EXPECT_TRUE(std::isfinite(handle.x) && std::isfinite(handle.y)) << preset_name(preset);
            for (const auto& axis : {handle.x_axis, handle.y_axis}) {
                if (!axis) continue;
                EXPECT_TRUE(std::isfinite(axis->k) && std::isfinite(axis->base))
                    << preset_name(preset);
                EXPECT_LE(axis->min, axis->max);
                // 25 even samples plus at most one extra for the current adjust value.
                EXPECT_LE(axis->samples.size(), 26u);
            }
        }
    }
}

} // namespace
} // namespace fennory::core
