/*
 * Checks the color value types and the default theme they are resolved against. Hex text is parsed
 * to Rgb, lightness changes are compared as hex text again, and theme colors are followed from
 * slot name through the scheme to a final Rgb. The remaining tests fix how colors and fonts
 * compare for equality and what the default theme contains. Tables of cases carry most of the edge
 * conditions, such as out-of-range tints and malformed hex.
 */
#include "fennory/core/color.hpp"
#include "fennory/core/theme.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace fennory::core {
namespace {

// For literals known to parse; malformed input has to go through parse_hex_color directly, where
// the error can be inspected.
Rgb hex(std::string_view text) {
    return parse_hex_color(text).value();
}

TEST(HexColor, ParsesSixOrEightDigitsWithOptionalHash) {
    // With eight digits the leading pair is ignored: FF4472C4 and 004472c4 both give the same Rgb
    // as 4472c4.
    for (const std::string_view text : {"#4472C4", "4472c4", "FF4472C4", "#FF4472C4", "004472c4"}) {
        const auto rgb = parse_hex_color(text);
        ASSERT_TRUE(rgb.has_value()) << text;
        EXPECT_EQ(*rgb, (Rgb{0x44, 0x72, 0xC4})) << text;
    }
    EXPECT_EQ(rgb_hex(Rgb{5, 99, 193}), "0563C1");
    EXPECT_EQ(rgb_hex(hex("#abcdef")), "ABCDEF");
}

TEST(HexColor, ReportsLengthBeforeDigitsOnlyWhenAllAreHex) {
    using Kind = HexColorError::Kind;
    struct Case {
        std::string_view input;
        Kind kind;
        std::size_t length;
        std::string_view message;
    };
    // The character check wins over the length check: G is also too short, yet it reports
    // invalid_character. One leading hash is left out of the count, so #12345 has length 5, while
    // a second hash is an invalid character. The messages quote the input unchanged, hash and
    // spaces included.
    const Case cases[] = {
        {"", Kind::invalid_length, 0, "invalid hex color length 0 in : expected 6 or 8 hex digits"},
        {"#", Kind::invalid_length, 0,
         "invalid hex color length 0 in #: expected 6 or 8 hex digits"},
        {"#12345", Kind::invalid_length, 5,
         "invalid hex color length 5 in #12345: expected 6 or 8 hex digits"},
        {"1234567", Kind::invalid_length, 7,
         "invalid hex color length 7 in 1234567: expected 6 or 8 hex digits"},
        {"12345G", Kind::invalid_character, 0, "invalid character in hex color 12345G"},
        {"##4472C4", Kind::invalid_character, 0, "invalid character in hex color ##4472C4"},
        {" 4472C4", Kind::invalid_character, 0, "invalid character in hex color  4472C4"},
        {"G", Kind::invalid_character, 0, "invalid character in hex color G"},
    };
    for (const Case& c : cases) {
        const auto result = parse_hex_color(c.input);
        ASSERT_FALSE(result.has_value()) << c.input;
        EXPECT_EQ(result.error().kind, c.kind) << c.input;
        EXPECT_EQ(result.error().text, c.input);
        // Rows of the other kind hold 0 in the length column merely to fill it; that value is not
        // compared.
        if (c.kind == Kind::invalid_length) {
            EXPECT_EQ(result.error().length, c.length);
        }
        EXPECT_EQ(display_hex_color_error(result.error()), c.message);
    }
}

TEST(AdjustLightness, MatchesTheThemeTintsAndShades) {
    struct Case {
        std::string_view base;
        double tint;
        std::string_view expected;
    };
    // A positive tint moves lightness toward white by that fraction, a negative one toward black.
    // For 808080 at 0.5, each channel goes from 128 to 128 + 0.5 * 127 = 191.5, which rounds to
    // 192, or C0. FFFFFF at -0.05 gives 255 * 0.95 = 242.25, or F2. Tints beyond 1 or -1 act like
    // the limit itself, and NaN leaves the color as it was.
    const Case cases[] = {
        {"4472C4", 0.4, "8FAADC"},   {"4472C4", 0.6, "B4C7E7"},
        {"4472C4", 0.8, "DAE3F3"},   {"4472C4", -0.25, "2F5597"},
        {"4472C4", -0.5, "203864"},  {"ED7D31", 0.4, "F4B183"},
        {"FFFFFF", -0.05, "F2F2F2"}, {"808080", 0.5, "C0C0C0"},
        {"000000", 0.5, "808080"},   {"4472C4", 1.0, "FFFFFF"},
        {"4472C4", 3.0, "FFFFFF"},   {"4472C4", -1.0, "000000"},
        {"ED7D31", -7.0, "000000"},  {"4472C4", 0.0, "4472C4"},
        {"123457", -0.0, "123457"},  {"70AD47", std::numeric_limits<double>::quiet_NaN(), "70AD47"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rgb_hex(adjust_lightness(hex(c.base), c.tint)), c.expected)
            << c.base << " " << c.tint;
    }
}

TEST(SchemeSlotFromName, MapsDrawingMlNamesCaseSensitively) {
    EXPECT_EQ(scheme_slot_from_name("dk1"), ThemeColorSlot::dark1);
    EXPECT_EQ(scheme_slot_from_name("tx1"), ThemeColorSlot::dark1);
    EXPECT_EQ(scheme_slot_from_name("bg1"), ThemeColorSlot::light1);
    EXPECT_EQ(scheme_slot_from_name("tx2"), ThemeColorSlot::dark2);
    EXPECT_EQ(scheme_slot_from_name("lt2"), ThemeColorSlot::light2);
    EXPECT_EQ(scheme_slot_from_name("accent6"), ThemeColorSlot::accent6);
    EXPECT_EQ(scheme_slot_from_name("hlink"), ThemeColorSlot::hyperlink);
    EXPECT_EQ(scheme_slot_from_name("folHlink"), ThemeColorSlot::followedHyperlink);
    // Matching is exact, so a different case finds no slot. phClr is a valid DrawingML name, but
    // it stands for a color supplied by the context and so has no slot of its own.
    for (const std::string_view none : {"phClr", "Accent1", "accent7", "", "DK1"}) {
        EXPECT_EQ(scheme_slot_from_name(none), std::nullopt) << none;
    }
}

TEST(ColorToRgb, ResolvesEachKind) {
    const ColorScheme scheme = default_theme_colors();
    const Rgb fallback{1, 2, 3};
    EXPECT_EQ(color_to_rgb(AutoColor{}, scheme, fallback), fallback);
    // An automatic color takes the fallback without depending on the scheme, so even an empty
    // scheme gives the same result.
    EXPECT_EQ(color_to_rgb(AutoColor{}, ColorScheme{}, fallback), fallback);
    EXPECT_EQ(color_to_rgb(Rgb{9, 8, 7}, scheme, fallback), (Rgb{9, 8, 7}));
    EXPECT_EQ(rgb_hex(color_to_rgb(ThemeColor{ThemeColorSlot::accent1, 0.4}, scheme, fallback)),
              "8FAADC");
    EXPECT_EQ(rgb_hex(color_to_rgb(ThemeColor{ThemeColorSlot::hyperlink, 0}, scheme, fallback)),
              "0563C1");
}

TEST(ColorValue, ComparesByKindThenContent) {
    const auto theme = [](ThemeColorSlot slot, double tint) {
        return Color{ThemeColor{slot, tint}};
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Tints compare as plain doubles: the two zeros are equal, and NaN differs even from itself.
    // Code that looks for changes by comparing colors will therefore see a NaN tint as changed.
    EXPECT_EQ(theme(ThemeColorSlot::accent2, 0.0), theme(ThemeColorSlot::accent2, -0.0));
    EXPECT_NE(theme(ThemeColorSlot::accent2, 0.1), theme(ThemeColorSlot::accent3, 0.1));
    EXPECT_NE(theme(ThemeColorSlot::dark1, nan), theme(ThemeColorSlot::dark1, nan));
    EXPECT_NE(Color{AutoColor{}}, Color{Rgb{}});
    const Color rgb = Rgb{1, 2, 3};
    EXPECT_EQ(rgb, Color(Rgb{1, 2, 3}));
}

TEST(DefaultTheme, IsTheOfficeSchemeWithItsFonts) {
    const Theme theme = default_theme();
    EXPECT_EQ(theme.name, "Office");
    EXPECT_EQ(theme.colors.name, "Office");
    // Indexed by the numeric value of ThemeColorSlot, so the order here must follow the enum:
    // accent1 is entry 4. The loop takes its bound from theme_color_slot_count, so a new slot
    // needs a new entry or the read runs past the array.
    const std::string_view expected[] = {"000000", "FFFFFF", "44546A", "E7E6E6",
                                         "4472C4", "ED7D31", "A5A5A5", "FFC000",
                                         "5B9BD5", "70AD47", "0563C1", "954F72"};
    for (std::size_t i = 0; i < theme_color_slot_count; ++i) {
        EXPECT_EQ(rgb_hex(theme.colors.color(static_cast<ThemeColorSlot>(i))), expected[i]);
    }
    EXPECT_EQ(theme.fonts, default_font_scheme());
    EXPECT_EQ(theme.fonts.name, "Office");
    EXPECT_EQ(theme.fonts.typeface(ThemeFontSlot::majorLatin), "Calibri Light");
    EXPECT_EQ(theme.fonts.typeface(ThemeFontSlot::minorLatin), "Calibri");
    for (const auto slot : {ThemeFontSlot::majorEastAsian, ThemeFontSlot::minorEastAsian,
                            ThemeFontSlot::majorComplexScript, ThemeFontSlot::minorComplexScript}) {
        // An empty typeface is the expected default for these slots, not a failed lookup.
        EXPECT_EQ(theme.fonts.typeface(slot), "");
    }
}

TEST(FontFaceValue, ComparesByKindThenContent) {
    EXPECT_EQ(FontFace{NamedFont{"Arial"}}, FontFace{NamedFont{"Arial"}});
    // Font names compare case-sensitively.
    EXPECT_NE(FontFace{NamedFont{"Arial"}}, FontFace{NamedFont{"arial"}});
    EXPECT_NE(FontFace{ThemeFont{ThemeFontSlot::majorLatin}},
              FontFace{ThemeFont{ThemeFontSlot::minorLatin}});
}

} // namespace
} // namespace fennory::core
