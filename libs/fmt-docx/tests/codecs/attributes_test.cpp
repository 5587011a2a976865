/*
 * Pins how colours, theme fonts, highlights, borders and shading are read from and written to
 * attributes. Reading tests parse literal XML through parse_fragment and compare model values,
 * with the XML as the failure message. Writing tests compare the exact text from written, so
 * attribute order and omitted elements count too. The colour tests share color_element, which lets
 * the round trip feed the writer's output straight back into the reader.
 */
#include "codec_fixtures.hpp"
#include "codecs/attributes.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::warning_texts;
using fixtures::written;
using model::AutoColor;
using model::Color;
using model::Rgb;
using model::ThemeColor;
using model::ThemeColorSlot;

// A recognised theme slot wins over w:val. Tint 99 is 153 of 255, so the lightness is 1 - 0.6 =
// 0.4, and shade BF is 191 of 255, expected as -0.25. A tint of FF changes nothing and 00 goes
// fully to white.
TEST(ColorAttrs, ReadThemeColourBeforeValue) {
    // A readable shade beats a tint, and an unreadable shade falls back to the tint. The name
    // "tx1" is not accepted as a slot, so its w:val is used. Eight hex digits lose their first
    // two, and five digits give no colour at all.
    const struct {
        const char* xml;
        std::optional<Color> color;
    } cases[] = {
        {R"(<w:color w:val="FF0000" w:themeColor="accent1" w:themeTint="99"/>)",
         ThemeColor{ThemeColorSlot::accent1, 0.4}},
        {R"(<w:color w:themeColor="accent2" w:themeShade="BF"/>)",
         ThemeColor{ThemeColorSlot::accent2, -0.25}},
        {R"(<w:color w:themeColor="accent2" w:themeShade="BF" w:themeTint="99"/>)",
         ThemeColor{ThemeColorSlot::accent2, -0.25}},
        {R"(<w:color w:themeColor="accent2" w:themeShade="zz" w:themeTint="99"/>)",
         ThemeColor{ThemeColorSlot::accent2, 0.4}},
        {R"(<w:color w:themeColor="accent2" w:themeTint="zz"/>)",
         ThemeColor{ThemeColorSlot::accent2, 0.0}},
        {R"(<w:color w:themeColor="accent2" w:themeTint="FF"/>)",
         ThemeColor{ThemeColorSlot::accent2, 0.0}},
        {R"(<w:color w:themeColor="accent2" w:themeTint="00"/>)",
         ThemeColor{ThemeColorSlot::accent2, 1.0}},
        {R"(<w:color w:themeColor="text1"/>)", ThemeColor{ThemeColorSlot::dark1, 0.0}},
        {R"(<w:color w:themeColor="background2"/>)", ThemeColor{ThemeColorSlot::light2, 0.0}},
        {R"(<w:color w:themeColor="tx1" w:val="00ff00"/>)", Rgb{0, 0xFF, 0}},
        {R"(<w:color w:val=" auto "/>)", AutoColor{}},
        {R"(<w:color w:val="#123456"/>)", Rgb{0x12, 0x34, 0x56}},
        {R"(<w:color w:val="FF123456"/>)", Rgb{0x12, 0x34, 0x56}},
        {R"(<w:color w:val="12345"/>)", std::nullopt},
        {R"(<w:color/>)", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_color_attrs(parse_fragment(c.xml), run_color_attrs), c.color) << c.xml;
}

// Writes the colour's attributes on a bare element c, so that a test sees nothing but what the
// colour codec contributes under the given set of names.
std::string color_element(const Color& color, const ColorAttrNames& names) {
    return written([&](ooxml::XmlWriter& writer) {
        std::vector<ooxml::XmlAttributePair> attributes;
        const ColorAttrs attrs = write_color_attrs(color, core::default_theme_colors(), names);
        prefix_color_attr_names(attrs, attributes);
        ooxml::xml_write_empty(writer, "c", attributes);
    });
}

// The resolved RGB value comes first, for readers that ignore themes. A lightness of 0.4 gives
// tint 0.6 * 255 = 153, or 99. The lightness -7 is treated as -1, which gives black and shade 00.
TEST(ColorAttrs, WriteResolvedValueThenThemeSlotThenLightness) {
    const core::ColorScheme scheme = core::default_theme_colors();
    // Computed with the same lightness function instead of spelled out, so this case checks
    // attribute order and slot name, not the colour arithmetic.
    const std::string accent1_light =
        core::rgb_hex(core::adjust_lightness(scheme.color(ThemeColorSlot::accent1), 0.4));
    const struct {
        Color color;
        std::string xml;
    } cases[] = {
        {AutoColor{}, R"(<c w:val="auto"/>)"},
        {Rgb{0xAB, 0x01, 0x02}, R"(<c w:val="AB0102"/>)"},
        {ThemeColor{ThemeColorSlot::accent1, 0.4},
         "<c w:val=\"" + accent1_light + R"(" w:themeColor="accent1" w:themeTint="99"/>)"},
        {ThemeColor{ThemeColorSlot::dark1, 0.0},
         "<c w:val=\"" + core::rgb_hex(scheme.color(ThemeColorSlot::dark1)) +
             R"(" w:themeColor="text1"/>)"},
        {ThemeColor{ThemeColorSlot::light1, 1.0},
         R"(<c w:val="FFFFFF" w:themeColor="background1" w:themeTint="00"/>)"},
        {ThemeColor{ThemeColorSlot::dark2, -7.0},
         R"(<c w:val="000000" w:themeColor="text2" w:themeShade="00"/>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(color_element(c.color, run_color_attrs), c.xml);
    // The same value lands in w:fill under the shading names, with no other attribute.
    EXPECT_EQ(color_element(Rgb{1, 2, 3}, shading_color_attrs), R"(<c w:fill="010203"/>)");
}

// Equality is checked on the model value, not the text, after one write and one read.
TEST(ColorAttrs, WrittenColoursReadBackEqual) {
    // Every lightness that a file can hold survives write and read.
    std::vector<Color> colors{AutoColor{}, Rgb{0x12, 0xAB, 0xFE}};
    for (int byte = 0; byte <= 255; ++byte) {
        const auto tint =
            read_color_attrs(parse_fragment("<c w:themeColor=\"accent4\" w:themeTint=\"" +
                                            std::to_string(byte) + "\"/>"),
                             run_color_attrs);
        // Stops the test here, since the next line dereferences the optional.
        ASSERT_TRUE(tint);
        colors.push_back(*tint);
    }
    // Adds a darkened colour to the tints: 0.75 * 255 is about 191, written as shade BF, which
    // reads back as -0.25.
    colors.push_back(ThemeColor{ThemeColorSlot::followedHyperlink, -0.25});
    for (const Color& color : colors) {
        // Writer and reader must use the same set of names, because the value, slot and lightness
        // attributes are called differently in each.
        for (const ColorAttrNames* names :
             {&run_color_attrs, &border_color_attrs, &shading_color_attrs}) {
            const auto again =
                read_color_attrs(parse_fragment(color_element(color, *names)), *names);
            EXPECT_EQ(again, color) << color_element(color, *names);
        }
    }
}

// The slot comes from the attribute's value, not its name, and the name is passed without its
// prefix. Ascii and HAnsi both read as Latin, but Latin is written as HAnsi, so majorAscii does
// not come back as the same text. A plain font name and a missing attribute both give no slot.
TEST(ThemeFontAttr, NamesBySlot) {
    const auto element = parse_fragment(
        R"(<w:rFonts w:a="majorAscii" w:b="minorHAnsi" w:c="majorBidi" w:d="Calibri"/>)");
    EXPECT_EQ(read_theme_font_attr(element, "a"), model::ThemeFontSlot::majorLatin);
    EXPECT_EQ(read_theme_font_attr(element, "b"), model::ThemeFontSlot::minorLatin);
    EXPECT_EQ(read_theme_font_attr(element, "c"), model::ThemeFontSlot::majorComplexScript);
    EXPECT_EQ(read_theme_font_attr(element, "d"), std::nullopt);
    EXPECT_EQ(read_theme_font_attr(element, "missing"), std::nullopt);
    EXPECT_EQ(theme_font_name(model::ThemeFontSlot::majorLatin), "majorHAnsi");
    EXPECT_EQ(theme_font_name(model::ThemeFontSlot::minorEastAsian), "minorEastAsia");
}

TEST(HighlightPalette, NearestByDistanceEarlierWinsTies) {
    EXPECT_EQ(nearest_highlight(Rgb{0x80, 0x80, 0x80}).name, "darkGray");
    // A tie: the value is 0x40 away from black in each channel, and just as far from the dark
    // colours built from 0 and 0x80. Black wins because it stands earlier in the palette.
    EXPECT_EQ(nearest_highlight(Rgb{0x40, 0x40, 0x40}).name, "black");
    EXPECT_EQ(nearest_highlight(Rgb{0x80, 0x00, 0x01}).name, "darkRed");
    // D9 is 25 away from the light grey C0 in each channel and 38 from white.
    EXPECT_EQ(nearest_highlight(Rgb{0xD9, 0xD9, 0xD9}).name, "lightGray");
    EXPECT_EQ(highlight_color_rgb("yellow"), (Rgb{0xFF, 0xFF, 0}));
    // Palette names are matched with their exact case.
    EXPECT_EQ(highlight_color_rgb("Yellow"), std::nullopt);
    EXPECT_EQ(highlight_palette.back().name, "lightGray");
}

// A w:sz counts eighths of a point and the model's width is 2.5 times that: 4 gives 10, 1 gives
// 2.5 rounded to 3, and 3 gives 7.5 rounded to 8. Space is capped at 31, and unreadable sizes or
// spaces keep the defaults.
TEST(BorderSide, ReadStyleWidthColourSpace) {
    using model::BorderSide;
    using model::BorderStyle;
    const struct {
        const char* xml;
        BorderSide side;
        // Just the wave style warns. The dotDotDash style is read as dashed without a word, and so
        // are bad numbers.
        std::vector<std::string> warnings;
    } cases[] = {
        {"<w:top/>", BorderSide{}, {}},
        {R"(<w:top w:val="double" w:sz="4" w:space="0" w:color="FF0000"/>)",
         BorderSide{.style = BorderStyle::double_, .width = 10, .color = Rgb{0xFF, 0, 0}},
         {}},
        {R"(<w:top w:val="dotDotDash" w:sz="1" w:space="40"/>)",
         BorderSide{.style = BorderStyle::dashed, .width = 3, .space = 31},
         {}},
        {R"(<w:top w:val="nil" w:sz="3" w:space="x"/>)",
         BorderSide{.style = BorderStyle::none, .width = 8},
         {}},
        {R"(<w:top w:val="wave" w:sz="huge" w:themeColor="accent3"/>)",
         BorderSide{.color = ThemeColor{ThemeColorSlot::accent3, 0.0}},
         {"cell: border style wave read as single"}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so that no warning carries over into the next comparison.
        ImportWarnings warnings;
        EXPECT_EQ(read_border(parse_fragment(c.xml), "cell", warnings), c.side) << c.xml;
        EXPECT_EQ(warning_texts(warnings), c.warnings) << c.xml;
    }
}

// An unset side is left out, but a side set to none is still written, as nil. Width 13 becomes 13
// / 2.5 = 5.2, written as 5, and a negative width becomes 0.
TEST(BorderSide, WriteSetSidesInOrder) {
    using model::BorderSide;
    const std::optional<BorderSide> top =
        BorderSide{.style = model::BorderStyle::none, .width = 13, .space = 4};
    const std::optional<BorderSide> unset;
    const std::optional<BorderSide> bottom = BorderSide{.width = -3, .color = Rgb{1, 2, 3}};
    // The slots hold pointers to the optionals, so those must be named objects that outlive the
    // array.
    const BorderSlot sides[] = {{"w:top", &top}, {"w:left", &unset}, {"w:bottom", &bottom}};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) {
                  write_borders(w, "w:pBdr", sides, core::default_theme_colors());
              }),
              R"(<w:pBdr><w:top w:val="nil" w:sz="5" w:space="4" w:color="auto"/>)"
              R"(<w:bottom w:val="single" w:sz="0" w:space="0" w:color="010203"/></w:pBdr>)");
    // With no side set, even the enclosing element is left out.
    const BorderSlot none[] = {{"w:top", &unset}};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) {
                  write_borders(w, "w:pBdr", none, core::default_theme_colors());
              }),
              "");
}

// An automatic colour means no shading, so no element is written. White at lightness -0.5 has each
// channel at 127.5, rounded to 128, which gives both the fill 808080 and the shade 80.
TEST(Shading, FillOnlyAndNothingForAuto) {
    const auto scheme = core::default_theme_colors();
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_shading(w, AutoColor{}, scheme); }), "");
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) {
                  write_shading(w, Rgb{0xAB, 0xCD, 0xEF}, scheme);
              }),
              R"(<w:shd w:val="clear" w:color="auto" w:fill="ABCDEF"/>)");
    EXPECT_EQ(
        written([&](ooxml::XmlWriter& w) {
            write_shading(w, ThemeColor{ThemeColorSlot::light1, -0.5}, scheme);
        }),
        R"(<w:shd w:val="clear" w:color="auto" w:fill="808080" w:themeFill="background1" w:themeFillShade="80"/>)");
}

} // namespace
} // namespace fennory::docx
