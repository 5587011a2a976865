/*
 * Tests the evaluator for preset shape guides, the named formulas that turn a width, a height and
 * adjust values into coordinates. Known presets are looked up by name and evaluated whole, while
 * single operators run through a one-guide geometry built on the spot. Operand lookup is also
 * called directly, to separate names, numbers and built-ins from formula arithmetic. The last test
 * covers the order in which guides see each other's results.
 */
#include "fennory/core/guides.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace fennory::core {
namespace {

GuideValues evaluate(std::string_view name, double w, double h,
                     const AdjustValues& overrides = {}) {
    const PresetGeometry* geometry = preset_geometry(name);
    EXPECT_NE(geometry, nullptr) << name;
    // EXPECT_NE does not stop the function, so the pointer is checked again before it is
    // dereferenced.
    return geometry ? evaluate_guides(*geometry, w, h, overrides) : GuideValues{};
}

// One guide "g" with the given formula tokens, evaluated at 300 × 200.
double formula(std::vector<std::string_view> tokens) {
    PresetGeometry geometry;
    // The tokens are views, so their text must outlive the evaluation; string literals do.
    geometry.guides.push_back(Guide{"g", std::move(tokens)});
    return evaluate_guides(geometry, 300, 200, {}).at("g");
}

TEST(EvaluateGuides, RoundRectWithDefaultsAndOverride) {
    // The corner offset scales with the shorter side: 100 * 16667 / 100000 = 16.667. The far edges
    // follow as 200 - 16.667 = 183.333 and 100 - 16.667 = 83.333.
    const GuideValues values = evaluate("roundRect", 200, 100);
    EXPECT_EQ(values.at("adj"), 16667);
    EXPECT_EQ(values.at("a"), 16667);
    EXPECT_NEAR(values.at("x1"), 16.667, 1e-9);
    EXPECT_NEAR(values.at("x2"), 183.333, 1e-9);
    EXPECT_NEAR(values.at("y2"), 83.333, 1e-9);
    EXPECT_NEAR(values.at("il"), 4.88159763, 1e-8);
    EXPECT_NEAR(values.at("ir"), 195.11840237, 1e-8);
    EXPECT_NEAR(values.at("ib"), 95.11840237, 1e-8);

    // The guide a limits the adjust value, so 80000 becomes 50000 and the corner offset stops at
    // half the shorter side, 50.
    const GuideValues pinned = evaluate("roundRect", 200, 100, {{"adj", 80000}});
    EXPECT_EQ(pinned.at("a"), 50000);
    EXPECT_EQ(pinned.at("x1"), 50);
    // Names the preset does not define change nothing.
    EXPECT_EQ(evaluate("roundRect", 200, 100, {{"adj9", 1}}), values);
}

TEST(EvaluateGuides, EllipseAndArc) {
    const GuideValues ellipse = evaluate("ellipse", 200, 100);
    EXPECT_DOUBLE_EQ(ellipse.at("idx"), 70.71067811865476);
    EXPECT_DOUBLE_EQ(ellipse.at("idy"), 35.35533905932737);
    EXPECT_DOUBLE_EQ(ellipse.at("il"), 29.289321881345245);
    EXPECT_DOUBLE_EQ(ellipse.at("ir"), 170.71067811865476);
    EXPECT_DOUBLE_EQ(ellipse.at("it"), 14.64466094067263);
    EXPECT_DOUBLE_EQ(ellipse.at("ib"), 85.35533905932738);

    // Angles are in 60000ths of a degree. From 16200000 (270 degrees) to 0 the plain difference is
    // negative; a full turn of 21600000 is added, leaving a sweep of 5400000, or 90 degrees. The
    // arc ends at the middle of the right edge.
    const GuideValues arc = evaluate("arc", 100, 100);
    EXPECT_EQ(arc.at("stAng"), 16200000);
    EXPECT_EQ(arc.at("enAng"), 0);
    EXPECT_EQ(arc.at("swAng"), 5400000);
    EXPECT_NEAR(arc.at("x2"), 100, 1e-9);
    EXPECT_NEAR(arc.at("y2"), 50, 1e-9);
}

TEST(GuideFormulas, EvaluateEachOperator) {
    struct Case {
        std::vector<std::string_view> tokens;
        double expected;
    };
    const Case cases[] = {
        {{"*/", "5", "7", "2"}, 17.5},
        {{"*/", "5", "7", "0"}, 0},
        {{"*/", "5", "7"}, 0},
        {{"+-", "5", "7", "2"}, 10},
        {{"+/", "1", "1", "4"}, 0.5},
        {{"+/", "1", "1"}, 0},
        {{"+/", "1", "1", "0"}, 0},
        {{"?:", "1", "3", "4"}, 3},
        {{"?:", "0", "3", "4"}, 4},
        {{"?:", "-1", "3", "4"}, 4},
        {{"abs", "-2.5"}, 2.5},
        {{"at2", "0", "1"}, 5400000},
        {{"at2", "1", "0"}, 0},
        {{"cat2", "10", "1", "0"}, 10},
        {{"sat2", "10", "0", "1"}, 10},
        {{"cos", "10", "0"}, 10},
        {{"cos", "10", "cd2"}, -10},
        {{"sin", "10", "cd4"}, 10},
        {{"tan", "10", "2700000"}, 10},
        {{"max", "3", "7"}, 7},
        {{"min", "3", "7"}, 3},
        {{"mod", "3", "4", "12"}, 13},
        {{"pin", "0", "-5", "10"}, 0},
        {{"pin", "0", "15", "10"}, 10},
        {{"pin", "0", "5", "10"}, 5},
        {{"sqrt", "16"}, 4},
        {{"sqrt", "-4"}, 0},
        {{"val", "1e3"}, 1000},
        {{"val", "+2.5"}, 2.5},
        {{"val"}, 0},
        {{"+-"}, 0},
        {{"nope", "1", "2", "3"}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        const double value = formula(c.tokens);
        // The label falls back to empty text because the last case has no first token to index.
        EXPECT_NEAR(value, c.expected, 1e-9) << (c.tokens.empty() ? "" : c.tokens[0]);
    }
}

TEST(ResolveGuideOperand, ReadsNamesNumbersAndBuiltIns) {
    // The w entry hides the built-in width: the lookup must return 99, not 300, so computed values
    // come before built-ins.
    const GuideValues values{{"x1", 12.5}, {"w", 99}};
    struct Case {
        std::string_view operand;
        double expected;
    };
    // A number must use up the whole token, so 3cd4 is not read as 3, and 1e gives 0. The wd, hd
    // and ssd prefixes divide a side by whatever number follows, even a fraction: wd2.5 is 300 /
    // 2.5 = 120. The cd names are a fixed set instead, so cd3 gives 0, like other unknown names.
    const Case cases[] = {
        {"x1", 12.5},       {"w", 99},          {"-3.25", -3.25},  {"+4", 4},
        {".5", 0.5},        {"l", 0},           {"t", 0},          {"r", 300},
        {"b", 200},         {"h", 200},         {"hc", 150},       {"vc", 100},
        {"ss", 200},        {"ls", 300},        {"cd2", 10800000}, {"cd4", 5400000},
        {"cd8", 2700000},   {"3cd4", 16200000}, {"3cd8", 8100000}, {"5cd8", 13500000},
        {"7cd8", 18900000}, {"wd3", 100},       {"hd4", 50},       {"ssd8", 25},
        {"wd2.5", 120},     {"cd3", 0},         {"wdx", 0},        {"x2", 0},
        {"inf", 0},         {"nan", 0},         {"", 0},           {"1e", 0},
        {"+-1", 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(resolve_guide_operand(values, 300, 200, c.operand), c.expected)
            << c.operand;
    }
    EXPECT_TRUE(std::isinf(resolve_guide_operand(values, 300, 200, "wd0")));
}

TEST(EvaluateGuides, GuidesSeeOnlyEarlierValuesAndLaterOnesReplace) {
    PresetGeometry geometry;
    geometry.adjust_defaults = {{"adj", 5}};
    // Guides run in list order. When a is computed, later has no value yet and counts as 0, so a =
    // 0 + 7 - 0, with the override 7 replacing the default 5. The second later guide reads the
    // first one's 10 and replaces it with 10 * 2 / 1 = 20.
    geometry.guides = {{"a", {"+-", "later", "adj", "0"}},
                       {"later", {"val", "10"}},
                       {"a2", {"val", "a"}},
                       {"later", {"*/", "later", "2", "1"}}};
    const GuideValues values = evaluate_guides(geometry, 1, 1, {{"adj", 7}});
    EXPECT_EQ(values.at("adj"), 7);
    EXPECT_EQ(values.at("a"), 7);
    EXPECT_EQ(values.at("a2"), 7);
    EXPECT_EQ(values.at("later"), 20);
}

} // namespace
} // namespace fennory::core
