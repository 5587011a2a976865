/*
 * Tests the reading and writing of the theme part, which holds the named colours and fonts of a
 * document. Reading starts from the built-in theme and replaces just what the XML states in a
 * usable form, so partial or odd input still gives a complete theme. Writing is checked byte for
 * byte for the built-in theme and by text search for a changed one, and the built-in bytes are
 * read again to close the circle.
 */
#include "codec_fixtures.hpp"
#include "codecs/theme.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using core::Rgb;

// Puts the XML declaration in front and hands over the bytes of a local string, which lives until
// the call has returned. A failed read is recorded with EXPECT, since ASSERT cannot be used in a
// function that returns a value, and a default theme is returned so that the test can go on.
core::Theme read(std::string_view xml) {
    const std::string text = std::string(fixtures::xml_declaration) + std::string(xml);
    auto theme = read_theme_part({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                 "/word/theme/theme1.xml");
    EXPECT_TRUE(theme.has_value()) << xml;
    return theme ? *theme : core::Theme{};
}

// Each colour entry tries one form. A system colour counts through its lastClr, so lt1 is taken
// and dk1, which has none, keeps the built-in value. The name tx2 is an alias of dark2, a leading
// # is allowed, and of the eight digits FF112233 the first two are dropped. A scheme reference, a
// colour word and an unknown element change nothing.
TEST(ThemePartRead, SchemesOverBuiltInValues) {
    const core::Theme theme = read(
        R"(<a:theme name="Mine"><a:themeElements><a:clrScheme name="Colours">)"
        R"(<a:dk1><a:sysClr val="windowText"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FEFEFE"/></a:lt1>)"
        R"(<a:tx2><a:srgbClr val="#102030"/></a:tx2><a:accent1><a:schemeClr val="accent2"/></a:accent1>)"
        R"(<a:accent2><a:srgbClr val="FF112233"/></a:accent2><a:accent3><a:srgbClr val="red"/></a:accent3>)"
        R"(<a:hlink><a:srgbClr val="000001"/></a:hlink><a:hlink><a:srgbClr val="000002"/></a:hlink>)"
        R"(<a:other><a:srgbClr val="000003"/></a:other></a:clrScheme></a:themeElements></a:theme>)");
    const core::Theme office = core::default_theme();
    EXPECT_EQ(theme.name, "Mine");
    EXPECT_EQ(theme.colors.name, "Colours");
    EXPECT_EQ(theme.fonts, office.fonts);
    // Starts from the built-in colours and changes four slots, so the comparison also proves that
    // the other slots were left alone.
    auto expected = office.colors.colors;
    expected[static_cast<std::size_t>(core::ThemeColorSlot::light1)] = Rgb{0xFE, 0xFE, 0xFE};
    expected[static_cast<std::size_t>(core::ThemeColorSlot::dark2)] = Rgb{0x10, 0x20, 0x30};
    expected[static_cast<std::size_t>(core::ThemeColorSlot::accent2)] = Rgb{0x11, 0x22, 0x33};
    // The second hlink wins over the first.
    expected[static_cast<std::size_t>(core::ThemeColorSlot::hyperlink)] = Rgb{0, 0, 2};
    EXPECT_EQ(theme.colors.colors, expected);

    // The elements have no prefix and the root has another name, yet the fonts are found. Since
    // the root carries no name attribute, the theme name stays the built-in one.
    const core::Theme fonts = read(
        R"(<t><themeElements><fontScheme name="F"><majorFont><latin typeface="A"/><ea typeface="B"/></majorFont>)"
        R"(<minorFont><cs typeface="C"/></minorFont></fontScheme></themeElements></t>)");
    EXPECT_EQ(fonts.name, office.name);
    EXPECT_EQ(fonts.fonts.name, "F");
    EXPECT_EQ(fonts.fonts.typeface(core::ThemeFontSlot::majorLatin), "A");
    EXPECT_EQ(fonts.fonts.typeface(core::ThemeFontSlot::majorEastAsian), "B");
    // The minor font block states just the complex script face, so the Latin face falls back to
    // the built-in Calibri.
    EXPECT_EQ(fonts.fonts.typeface(core::ThemeFontSlot::minorLatin), "Calibri");
    EXPECT_EQ(fonts.fonts.typeface(core::ThemeFontSlot::minorComplexScript), "C");
}

// Fallback values cover missing or odd content, not malformed XML: elements that are never closed
// give an error of kind Xml instead of a partly filled theme.
TEST(ThemePartRead, BrokenXmlIsTheError) {
    const std::string text = "<a:theme><a:themeElements>";
    const auto theme =
        read_theme_part({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                        "/word/theme/theme1.xml");
    ASSERT_FALSE(theme);
    EXPECT_TRUE(std::holds_alternative<DocxError::Xml>(theme.error().kind));
}

TEST(ThemePartWrite, BuiltInThemeBytes) {
    const auto bytes = write_theme_part(true);
    const std::string text(bytes.begin(), bytes.end());
    // An exact comparison, so a change in attribute order, spacing or the fixed format scheme
    // fails here. The two system colours carry lastClr, the attribute from which the reader takes
    // their value.
    EXPECT_EQ(
        text,
        std::string(fixtures::xml_declaration) +
            R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"
            R"(<a:themeElements><a:clrScheme name="Office">)"
            R"(<a:dk1><a:sysClr val="windowText" lastClr="000000"/></a:dk1><a:lt1><a:sysClr val="window" lastClr="FFFFFF"/></a:lt1>)"
            R"(<a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>)"
            R"(<a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2>)"
            R"(<a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>)"
            R"(<a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6>)"
            R"(<a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink></a:clrScheme>)"
            R"(<a:fontScheme name="Office"><a:majorFont><a:latin typeface="Calibri Light" panose="020F0302020204030204"/>)"
            R"(<a:ea typeface=""/><a:cs typeface=""/></a:majorFont><a:minorFont>)"
            R"(<a:latin typeface="Calibri" panose="020F0502020204030204"/><a:ea typeface=""/><a:cs typeface=""/></a:minorFont></a:fontScheme>)"
            R"(<a:fmtScheme name="Office"><a:fillStyleLst>)"
            R"(<a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>)"
            R"(</a:fillStyleLst><a:lnStyleLst>)"
            R"(<a:ln w="6350" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>)"
            R"(<a:ln w="12700" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>)"
            R"(<a:ln w="19050" cap="flat" cmpd="sng" algn="ctr"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:prstDash val="solid"/><a:miter lim="800000"/></a:ln>)"
            R"(</a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>)"
            R"(<a:bgFillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:bgFillStyleLst>)"
            R"(</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>)");
    // Reads the same bytes back. The part is written under the name "Office Theme", so the
    // expected theme gets that name before the comparison.
    auto again = read_theme_part(bytes, "/t.xml");
    ASSERT_TRUE(again);
    core::Theme expected = core::default_theme();
    expected.name = "Office Theme";
    EXPECT_EQ(*again, expected);
}

// The panose attribute belongs to the exact names Calibri and Calibri Light. The lower-case
// "calibri" must come out without it, because the match respects case.
TEST(ThemePartWrite, PanoseOnlyForTheExactCalibriNames) {
    core::Theme theme = core::default_theme();
    theme.fonts.typefaces[static_cast<std::size_t>(core::ThemeFontSlot::minorLatin)] = "calibri";
    const auto bytes = write_theme(theme, false, true);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find(R"(<a:latin typeface="calibri"/>)"), std::string::npos);
    // With these arguments dk1 is written as a plain srgbClr, where the built-in part above has a
    // sysClr.
    EXPECT_NE(text.find(R"(<a:dk1><a:srgbClr val="000000"/></a:dk1>)"), std::string::npos);
}

} // namespace
} // namespace fennory::docx
