/*
 * Tests reading and writing of DrawingML color elements. XML fragments are wrapped in a parent
 * element that declares the namespace, parsed, and handed to the color reader or to the function
 * that reduces modifiers to one lightness value. In the other direction a color is written to a
 * fresh XML writer and the output compared as text. The last test joins both directions, feeding
 * written XML back to the reader for each theme slot.
 */
#include "fennory/core/drawingml_color.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace fennory::core {
namespace {

constexpr std::string_view namespaces =
    R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")";

ooxml::XmlElement parse(std::string_view inner) {
    // The wrapper binds the a prefix, without which the fragment would not be
    // namespace-well-formed, and gives several sibling elements or loose text a single root.
    const std::string xml =
        "<a:solidFill" + std::string(namespaces) + ">" + std::string(inner) + "</a:solidFill>";
    auto element = ooxml::parse_xml_part(xml, "test.xml");
    EXPECT_TRUE(element.has_value()) << xml;
    return element ? std::move(*element) : ooxml::XmlElement{};
}

std::optional<Color> read(std::string_view inner) {
    return read_drawingml_color(parse(inner));
}

double lightness(std::string_view modifiers) {
    // Kept in a named variable because the element passed on below is a child owned by this
    // holder.
    const ooxml::XmlElement holder =
        parse("<a:schemeClr val=\"accent1\">" + std::string(modifiers) + "</a:schemeClr>");
    return color_modifiers_lightness(*holder.children.front().element());
}

Color theme(ThemeColorSlot slot, double tint) {
    return ThemeColor{slot, tint};
}

TEST(ReadDrawingMlColor, FoldsModifiersIntoTheValue) {
    struct Case {
        std::string_view xml;
        std::optional<Color> expected;
    };
    // Modifiers on an RGB value are applied at once, so 4472C4 with lumMod 75000 becomes 2F5597;
    // on a scheme color they stay as a tint, here 0.75 - 1 = -0.25. An srgbClr or prstClr without
    // a usable val, or a sysClr without lastClr, is passed over in favor of the next sibling. The
    // preset name darkBlue is different: it yields black rather than no color.
    const Case cases[] = {
        {R"(<a:srgbClr val="4472C4"><a:lumMod val="75000"/></a:srgbClr>)", Rgb{0x2F, 0x55, 0x97}},
        {R"(<a:schemeClr val="accent1"><a:lumMod val="75000"/></a:schemeClr>)",
         theme(ThemeColorSlot::accent1, -0.25)},
        {R"(<a:srgbClr val="zz"/><a:schemeClr val="accent2"/>)", theme(ThemeColorSlot::accent2, 0)},
        {R"(<a:srgbClr/><a:srgbClr val="#ff0000"/>)", Rgb{0xFF, 0, 0}},
        {R"(<a:prstClr val="darkBlue"/>)", Rgb{0, 0, 0}},
        {R"(<a:prstClr val="grey"/>)", Rgb{0x80, 0x80, 0x80}},
        {R"(<a:prstClr val="green"><a:lumOff val="100000"/></a:prstClr>)", Rgb{0xFF, 0xFF, 0xFF}},
        {R"(<a:prstClr/><a:prstClr val="yellow"/>)", Rgb{0xFF, 0xFF, 0}},
        {R"(<a:sysClr val="windowText"/><a:schemeClr val="tx2"/>)",
         theme(ThemeColorSlot::dark2, 0)},
        {R"(<a:sysClr val="window" lastClr="FFFFFF"><a:lumMod val="95000"/></a:sysClr>)",
         Rgb{0xF2, 0xF2, 0xF2}},
        {R"(<a:schemeClr val="phClr"/>)", std::nullopt},
        {R"(<a:schemeClr val="Accent1"/>)", std::nullopt},
        {R"(<a:schemeClr/>)", std::nullopt},
        {R"(<a:scrgbClr r="0" g="0" b="0"/>)", std::nullopt},
        {R"(text <a:scrgbClr r="0" g="0" b="0"/> more <a:schemeClr val="bg1"/>)",
         theme(ThemeColorSlot::light1, 0)},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.xml), c.expected) << c.xml;
    }
}

TEST(ColorModifiersLightness, PicksLumOffThenLumModThenTintOrShade) {
    struct Case {
        std::string_view modifiers;
        double expected;
    };
    // Values are in 1/100000. lumOff gives val itself, lumMod and shade give val - 1, and tint
    // gives 1 - val, so tint 40000 becomes 0.6. A lumOff of 0 and a lumMod of 100000 change
    // nothing and let the next modifier decide. A missing or unreadable val counts as 100000.
    // Results are limited to -1 to 1 and rounded to five places: 12345.6 becomes 0.12346.
    const Case cases[] = {
        {R"(<a:lumMod val="60000"/><a:lumOff val="40000"/>)", 0.4},
        {R"(<a:lumOff val="40000"/><a:lumMod val="60000"/>)", 0.4},
        {R"(<a:lumMod val="75000"/>)", -0.25},
        {R"(<a:tint val="40000"/>)", 0.6},
        {R"(<a:shade val="50000"/>)", -0.5},
        {R"(<a:lumOff val="0"/><a:lumMod val="100000"/><a:tint val="20000"/>)", 0.8},
        {R"(<a:tint val="20000"/><a:shade val="75000"/>)", -0.25},
        {R"(<a:lumOff/>)", 1},
        {R"(<a:lumOff val="abc"/>)", 1},
        {R"(<a:lumOff val=" 12345.6 "/>)", 0.12346},
        {R"(<a:lumMod val="-50000"/>)", -1},
        {R"(<a:lumOff val="250000"/>)", 1},
        {R"(<a:lumMod val="33333"/>)", -0.66667},
        {R"(<a:alpha val="50000"/>)", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(lightness(c.modifiers), c.expected) << c.modifiers;
    }
}

std::string written(const Color& color) {
    ooxml::XmlWriter writer = ooxml::new_xml_writer();
    // An unused writer yields just the XML declaration; its size tells how many leading bytes to
    // cut from the real output.
    const std::size_t declaration = ooxml::xml_writer_into_bytes(ooxml::new_xml_writer()).size();
    write_drawingml_color(writer, color);
    const std::vector<std::uint8_t> bytes = ooxml::xml_writer_into_bytes(std::move(writer));
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(declaration), bytes.end());
}

TEST(WriteDrawingMlColor, WritesOneElementWithAtMostTwoModifiers) {
    struct Case {
        Color color;
        std::string_view expected;
    };
    // A positive tint t is written as lumMod 1 - t plus lumOff t, so 0.4 gives 60000 and 40000; a
    // negative one needs only lumMod 1 + t. Tints are limited first, which turns 2.5 into 0 and
    // 100000. The tiny negative tint rounds to 100000 but still gets its element. AutoColor is
    // written as tx1, so it reads back as a dark1 theme color, not as automatic.
    const Case cases[] = {
        {AutoColor{}, R"(<a:schemeClr val="tx1"/>)"},
        {Rgb{0x05, 0x63, 0xC1}, R"(<a:srgbClr val="0563C1"/>)"},
        {theme(ThemeColorSlot::light1, 0), R"(<a:schemeClr val="bg1"/>)"},
        {theme(ThemeColorSlot::followedHyperlink, std::numeric_limits<double>::quiet_NaN()),
         R"(<a:schemeClr val="folHlink"/>)"},
        {theme(ThemeColorSlot::dark1, 0.4),
         R"(<a:schemeClr val="tx1"><a:lumMod val="60000"/><a:lumOff val="40000"/></a:schemeClr>)"},
        {theme(ThemeColorSlot::dark1, -0.25),
         R"(<a:schemeClr val="tx1"><a:lumMod val="75000"/></a:schemeClr>)"},
        {theme(ThemeColorSlot::dark1, 2.5),
         R"(<a:schemeClr val="tx1"><a:lumMod val="0"/><a:lumOff val="100000"/></a:schemeClr>)"},
        {theme(ThemeColorSlot::accent6, -0.000005),
         R"(<a:schemeClr val="accent6"><a:lumMod val="100000"/></a:schemeClr>)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(c.color), c.expected);
    }
}

TEST(WriteDrawingMlColor, TintsReadBackThroughTheModifiers) {
    for (std::size_t slot = 0; slot < theme_color_slot_count; ++slot) {
        // These tints fit the file's steps of 1/100000: 0.66667 becomes lumMod 33333 and lumOff
        // 66667. The tolerance used below is one such step.
        for (const double tint : {-1.0, -0.75, -0.25, -0.00001, 0.0, 0.2, 0.4, 0.66667, 1.0}) {
            const Color color = theme(static_cast<ThemeColorSlot>(slot), tint);
            const std::string xml = written(color);
            const auto back = read(xml);
            ASSERT_TRUE(back.has_value()) << xml;
            const auto* read_theme = std::get_if<ThemeColor>(&*back);
            ASSERT_NE(read_theme, nullptr) << xml;
            // dk1/lt1 are written as their tx1/bg1 aliases, which read back the same.
            EXPECT_EQ(read_theme->slot, static_cast<ThemeColorSlot>(slot));
            EXPECT_NEAR(read_theme->tint, tint, 1e-5) << xml;
        }
    }
}

} // namespace
} // namespace fennory::core
