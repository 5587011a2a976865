/*
 * Pins parse_twips_measure, which turns a length with an optional unit into whole twips, or into
 * nothing.
 */
#include "fennory/docx/reader.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

// A bare number is already in twips. 1cm is 1440 / 2.54 = 566.9 and rounds to 567; halves round
// away from zero, so -0.5 gives -1. The range is symmetric: -2147483648 is refused although an
// int32 could hold it.
TEST(MeasureTwips, UnitsRoundingAndRange) {
    const struct {
        std::string_view text;
        std::optional<std::int32_t> twips;
    } cases[] = {
        {"720", 720},
        {" -20 ", -20},
        {"1in", 1440},
        {"1cm", 567},
        {"10mm", 567},
        {"1pt", 20},
        {"1.5pt", 30},
        {"2.5pt", 50},
        {"1e3", 1000},
        {"1pc", 240},
        {"1pi", 240},
        {"0.5", 1},
        {"-0.5", -1},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483647", -2147483647},
        {"-2147483648", std::nullopt},
        {"1e300in", std::nullopt},
        {"", std::nullopt},
        {"pt", std::nullopt},
        {"12 pt", 240},
        {" 1 in ", 1440},
        {"- 1pt", std::nullopt},
        {"1px", std::nullopt},
        {"12px", std::nullopt},
        {"nan", std::nullopt},
        {"+5", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_twips_measure(c.text), c.twips) << c.text;
}

} // namespace
} // namespace fennory::docx
