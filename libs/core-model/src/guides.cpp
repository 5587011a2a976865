/*
 * Evaluates a preset shape's guide formulas for a given width and height into a table of named
 * numbers. Adjust values go in first, taken from the overrides where one is given, and then the
 * guides run in their listed order, each reading the table built so far. An operand is tried as a
 * table entry, then as a decimal literal, then as a built-in name, and one that matches none of
 * them becomes 0.
 */
#include "fennory/core/guides.hpp"

#include "fennory/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

namespace fennory::core {
namespace {

// Angles are in 60000ths of a degree, so 5400000 is 90 degrees and gives about 1.5708.
double to_radians(double angle) {
    return (angle / 60000.0) * 0.017453292519943295;
}

double builtin_value(std::string_view name, double w, double h) {
    static constexpr std::pair<std::string_view, double> angles[] = {
        {"cd2", 10800000.0}, {"cd4", 5400000.0},   {"cd8", 2700000.0},   {"3cd4", 16200000.0},
        {"3cd8", 8100000.0}, {"5cd8", 13500000.0}, {"7cd8", 18900000.0},
    };
    if (name == "l" || name == "t") return 0.0;
    if (name == "r" || name == "w") return w;
    if (name == "b" || name == "h") return h;
    if (name == "hc") return w * 0.5;
    if (name == "vc") return h * 0.5;
    if (name == "ss") return std::min(w, h);
    if (name == "ls") return std::max(w, h);
    for (const auto& [constant, value] : angles) {
        if (name == constant) return value;
    }
    const std::pair<std::string_view, double> fractions[] = {
        {"ssd", std::min(w, h)}, {"wd", w}, {"hd", h}};
    for (const auto& [prefix, whole] : fractions) {
        // The rest of the name is the divisor: with w = 200, "wd4" gives 200 / 4 = 50. A suffix
        // that is not a number gives 0.
        if (name.starts_with(prefix)) {
            const auto divisor = fennory::text::read_decimal(name.substr(prefix.size()));
            return divisor ? whole / *divisor : 0.0;
        }
    }
    return 0.0;
}

double evaluate_formula(std::string_view op, std::span<const double> operands) {
    const double x = operands.size() > 0 ? operands[0] : 0.0;
    const double y = operands.size() > 1 ? operands[1] : 0.0;
    const double z = operands.size() > 2 ? operands[2] : 0.0;
    const bool three = operands.size() >= 3;
    // A missing third operand or a zero divisor gives 0, which keeps infinity and NaN out of the
    // guides that read this one. For example 100, 50 and 200 give 25.
    if (op == "*/") return three && z != 0.0 ? (x * y) / z : 0.0;
    if (op == "+-") return (x + y) - z;
    if (op == "+/") return three && z != 0.0 ? (x + y) / z : 0.0;
    if (op == "?:") return x > 0.0 ? y : z;
    if (op == "abs") return std::fabs(x);
    // The result goes back to 60000ths of a degree: x = 1 and y = 1 is 45 degrees, or 2700000.
    if (op == "at2") return std::atan2(y, x) * 57.29577951308232 * 60000.0;
    if (op == "cat2") return x * std::cos(std::atan2(z, y));
    if (op == "sat2") return x * std::sin(std::atan2(z, y));
    if (op == "cos") return x * std::cos(to_radians(y));
    if (op == "sin") return x * std::sin(to_radians(y));
    if (op == "tan") return x * std::tan(to_radians(y));
    if (op == "max") return y > x ? y : x;
    if (op == "min") return y < x ? y : x;
    if (op == "mod") return std::sqrt(x * x + y * y + z * z);
    // Clamps y to the range x to z. The lower bound is tested first, so it wins if the two are
    // reversed.
    if (op == "pin") return y < x ? x : y > z ? z : y;
    if (op == "sqrt") return x > 0.0 ? std::sqrt(x) : 0.0;
    if (op == "val") return x;
    return 0.0;
}

} // namespace

double resolve_guide_operand(const GuideValues& values, double w, double h,
                             std::string_view operand) {
    // The table comes first, so a guide or adjust value may shadow a built-in name.
    if (const auto found = values.find(operand); found != values.end()) return found->second;
    if (const auto number = fennory::text::read_decimal(operand)) return *number;
    return builtin_value(operand, w, h);
}

GuideValues evaluate_guides(const PresetGeometry& geometry, double w, double h,
                            const AdjustValues& overrides) {
    GuideValues values;
    values.reserve(geometry.adjust_defaults.size() + geometry.guides.size());
    for (const AdjustDefault& adjust : geometry.adjust_defaults) {
        const auto given = overrides.find(adjust.name);
        const std::int64_t value = given != overrides.end() ? given->second : adjust.value;
        values.insert_or_assign(adjust.name, static_cast<double>(value));
    }
    for (const Guide& guide : geometry.guides) {
        std::array<double, 3> operands{};
        std::size_t count = 0;
        if (!guide.formula.empty()) {
            // The first formula entry is the operator, so the operands number one less than the
            // size. The emptiness test above keeps that subtraction from wrapping.
            count = std::min<std::size_t>(guide.formula.size() - 1, operands.size());
            for (std::size_t i = 0; i < count; ++i) {
                // Only earlier results are in the table, so reordering guides changes what their
                // operands resolve to.
                operands[i] = resolve_guide_operand(values, w, h, guide.formula[i + 1]);
            }
        }
        const std::string_view op = guide.formula.empty() ? std::string_view() : guide.formula[0];
        values.insert_or_assign(guide.name, evaluate_formula(op, {operands.data(), count}));
    }
    return values;
}

} // namespace fennory::core
