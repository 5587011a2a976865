/*
 * Tests the number parsers and unit conversions for attribute values, with most cases at the edges
 * of rounding and range.
 */
#include "codecs/values.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

// A plain number is in twips, and units are converted and rounded: 1cm is 1440 / 2.54 = 566.9, so
// 567. Halves go away from zero. The range is symmetric, so -2147483648 is refused although it
// fits the type. Blanks may surround the number and the unit but not follow the sign.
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

// The value decides, not the number of digits: leading zeros are fine, while "100" is too large
// for a byte and is refused rather than cut. A plus sign is allowed, a 0x prefix is not.
TEST(HexValues, BytesAndWords) {
    const struct {
        std::string_view text;
        std::optional<std::uint8_t> byte;
    } cases[] = {
        {"99", 0x99},          {" +0ff ", 0xFF},    {"0", 0},
        {"100", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
        {"-1", std::nullopt},  {"g", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_hex_byte(c.text), c.byte) << c.text;
    const struct {
        std::string_view text;
        std::optional<std::uint32_t> word;
    } words[] = {
        {"04A0", 0x04A0},
        {" +00000000ffffffff ", 0xFFFFFFFFu},
        {"100000000", std::nullopt},
        {"+", std::nullopt},
        {"0x20", std::nullopt},
    };
    for (const auto& c : words)
        EXPECT_EQ(parse_hex_u32(c.text), c.word) << c.text;
}

// One eighth of a point is 2.5 twips, so 1 gives 3 and 3 gives 8 (7.5 rounded up). Results too
// large stop at 2147483647, and negative twips become 0.
TEST(EighthPoints, ToTwipsAndBack) {
    EXPECT_EQ(eighth_points_to_twips(4), 10);
    EXPECT_EQ(eighth_points_to_twips(1), 3);
    EXPECT_EQ(eighth_points_to_twips(3), 8);
    EXPECT_EQ(eighth_points_to_twips(4294967295u), 2147483647);
    EXPECT_EQ(twips_to_eighth_points(10), 4u);
    EXPECT_EQ(twips_to_eighth_points(13), 5u);
    EXPECT_EQ(twips_to_eighth_points(-5), 0u);
    EXPECT_EQ(twips_to_eighth_points(2147483647), 858993459u);
    // Rounding moves a value by at most 0.5 twip, which is 0.2 of an eighth, so rounding back
    // always finds the same number.
    for (std::uint32_t n = 0; n < 2000; ++n)
        EXPECT_EQ(twips_to_eighth_points(eighth_points_to_twips(n)), n);
}

} // namespace
} // namespace fennory::docx
