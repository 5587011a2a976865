/*
 * Checks the DrawingML codecs for picture formats, lines, preset geometry, style references,
 * number texts and kept XML. Most tests go in two directions: fragments are parsed and compared
 * with model values, then model values are written and compared with exact text. Together the two
 * halves show where the model is coarser than the file, as when several dash styles read as one.
 * The picture helper wraps small effect and shape snippets in a full picture element for the
 * reading test.
 */
#include "codec_fixtures.hpp"
#include "codecs/drawingml.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::written;
using model::DashStyle;
using model::PictureFormat;
using model::RecolorMode;

// The crop is the same for each caller: top is 5000 and the unreadable right side falls back to 0.
// That is why each expected value below carries a top crop of 5000.
PictureFormat picture(std::string_view blip_effects, std::string_view shape = "") {
    return read_picture_format(parse_fragment(
        "<pic:pic><pic:blipFill><a:blip r:embed=\"rId1\">" + std::string(blip_effects) +
        "</a:blip><a:srcRect t=\"5000\" r=\"x\"/></pic:blipFill><pic:spPr>" + std::string(shape) +
        "</pic:spPr></pic:pic>"));
}

TEST(PictureFormatRead, EffectsAndShapeProperties) {
    // The pair 70000 and -70000 is recognised as washout and leaves brightness and contrast unset,
    // while 70000 and -60000 stays as plain numbers. Brightness 250000 is clamped to 100000. A
    // rect geometry reads as unset, a line without w gets width 9525, and a line with noFill gives
    // no border at all. A soft edge of radius 0 counts as none, and a bevel without preset or
    // height gets circle and 76200.
    const struct {
        // The XML is already parsed when the table is built, so a failure is identified by this
        // name instead of the fragment.
        const char* name;
        PictureFormat format;
        PictureFormat expected;
    } cases[] = {
        {"washout",
         picture(R"(<a:lum bright="70000" contrast="-70000"/>)"),
         {.crop = {.top = 5000}, .recolor = RecolorMode::washout}},
        {"brightness",
         picture(R"(<a:lum bright="70000" contrast="-60000"/>)"),
         {.crop = {.top = 5000}, .brightness = 70000, .contrast = -60000}},
        {"clamped and percent",
         picture(R"(<a:lum bright="250000" contrast="5%"/>)"),
         {.crop = {.top = 5000}, .brightness = 100000}},
        {"lum then grayscale",
         picture(R"(<a:lum bright="10" contrast="20"/><a:grayscl/>)"),
         {.crop = {.top = 5000},
          .brightness = 10,
          .contrast = 20,
          .recolor = RecolorMode::grayscale}},
        {"sepia and black-white",
         picture("<a:duotone/><a:biLevel/>"),
         {.crop = {.top = 5000}, .recolor = RecolorMode::blackWhite}},
        {"rect geometry unset",
         picture("", R"(<a:prstGeom prst="rect"/>)"),
         {.crop = {.top = 5000}}},
        {"round geometry",
         picture("", R"(<a:prstGeom prst="roundRect"/>)"),
         {.crop = {.top = 5000}, .geometry = "roundRect"}},
        {"border default width",
         picture("", R"(<a:ln><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:ln>)"),
         {.crop = {.top = 5000},
          .border =
              model::ShapeLine{.fill = model::SolidFill{model::Rgb{0xFF, 0, 0}}, .width = 9525}}},
        {"no fill no border",
         picture("", R"(<a:ln w="100"><a:noFill/></a:ln>)"),
         {.crop = {.top = 5000}}},
        {"effects",
         picture("", R"(<a:effectLst><a:outerShdw blurRad="1"/><a:softEdge rad="0"/></a:effectLst>)"
                     R"(<a:sp3d><a:bevelT w="10"/></a:sp3d>)"),
         {.crop = {.top = 5000},
          .shadow = true,
          .bevel = model::Bevel{.preset = "circle", .width = 10, .height = 76200}}},
        {"soft edge",
         picture("", R"(<a:effectLst><a:softEdge rad="63500"/></a:effectLst>)"),
         {.crop = {.top = 5000}, .softEdge = 63500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.format, c.expected) << c.name;
}

TEST(PictureFormatWrite, BlipAndPictureEffects) {
    // The writer puts the recolouring before a:lum, although the reader also takes them the other
    // way round, as the reading test shows.
    const PictureFormat grey{.brightness = 10, .contrast = 20, .recolor = RecolorMode::grayscale};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_blip_effects(w, grey); }),
              R"(<a:grayscl/><a:lum bright="10" contrast="20"/>)");
    // Washout takes over a:lum: the brightness of 5 is not written, and the fixed pair that the
    // reader recognises as washout stands in its place.
    const PictureFormat washout{.brightness = 5, .recolor = RecolorMode::washout};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_blip_effects(w, washout); }),
              R"(<a:lum bright="70000" contrast="-70000"/>)");
    const PictureFormat sepia{.recolor = RecolorMode::sepia};
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_blip_effects(w, sepia); }),
              R"(<a:duotone><a:prstClr val="black"/><a:srgbClr val="D9C3A5"/></a:duotone>)");
    // Sides that are 0 are left out, and with no crop at all the element itself disappears.
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_source_rect(w, {.top = 5000}); }),
              R"(<a:srcRect t="5000"/>)");
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_source_rect(w, {}); }), "");
    // The model holds the shadow as a mere flag, so the writer supplies fixed values: blur 50800
    // is 4 points, distance 38100 is 3 points and direction 2700000 is 45 degrees. A source
    // shadow's own values are therefore not kept. The bevel also brings a fixed camera and light,
    // written ahead of it.
    const PictureFormat effects{.shadow = true,
                                .softEdge = 12700,
                                .bevel = model::Bevel{.preset = "angle", .width = 1, .height = 2}};
    EXPECT_EQ(
        written([&](ooxml::XmlWriter& w) { write_picture_effects(w, effects); }),
        R"(<a:effectLst><a:outerShdw blurRad="50800" dist="38100" dir="2700000" algn="tl" rotWithShape="0">)"
        R"(<a:prstClr val="black"><a:alpha val="40000"/></a:prstClr></a:outerShdw><a:softEdge rad="12700"/></a:effectLst>)"
        R"(<a:scene3d><a:camera prst="orthographicFront"><a:rot lat="0" lon="0" rev="0"/></a:camera>)"
        R"(<a:lightRig rig="threePt" dir="t"><a:rot lat="0" lon="0" rev="0"/></a:lightRig></a:scene3d>)"
        R"(<a:sp3d><a:bevelT w="1" h="2" prst="angle"/></a:sp3d>)");
}

// Reading folds many dash names into fewer styles: lgDashDotDot becomes longDashDot, sysDashDotDot
// becomes dashDot, and an unknown name becomes dash. A line without a dash element is solid.
TEST(ShapeLineCodec, DashesFillsAndWidths) {
    const struct {
        const char* xml;
        DashStyle dash;
        // Unset means that the line has no fill element. That differs from NoFill, which comes
        // from a:noFill and also from a solid fill without a colour. The two-stop gradient is
        // reduced to its second colour and the pattern to its foreground.
        std::optional<model::ShapeFill> fill;
        // A missing or unreadable width stays unset here, unlike the picture border above, which
        // gets a default.
        std::optional<std::int64_t> width;
    } cases[] = {
        {"<a:ln/>", DashStyle::solid, std::nullopt, std::nullopt},
        {R"(<a:ln w="x"><a:prstDash val="lgDashDotDot"/><a:noFill/></a:ln>)",
         DashStyle::longDashDot, model::NoFill{}, std::nullopt},
        {R"(<a:ln w="12700"><a:prstDash val="weird"/><a:solidFill/></a:ln>)", DashStyle::dash,
         model::NoFill{}, 12700},
        {R"(<a:ln><a:prstDash val="sysDashDotDot"/><a:gradFill><a:gsLst><a:gs><a:schemeClr val="accent1"/></a:gs>)"
         R"(<a:gs><a:srgbClr val="00FF00"/></a:gs></a:gsLst></a:gradFill></a:ln>)",
         DashStyle::dashDot, model::SolidFill{model::Rgb{0, 0xFF, 0}}, std::nullopt},
        {R"(<a:ln><a:pattFill><a:fgClr><a:schemeClr val="accent2"/></a:fgClr></a:pattFill></a:ln>)",
         DashStyle::solid, model::SolidFill{model::ThemeColor{model::ThemeColorSlot::accent2, 0.0}},
         std::nullopt},
    };
    for (const auto& c : cases) {
        const LineRead read = read_shape_line(parse_fragment(c.xml));
        EXPECT_EQ(read.dash, c.dash) << c.xml;
        EXPECT_EQ(read.fill, c.fill) << c.xml;
        EXPECT_EQ(read.width, c.width) << c.xml;
    }
    // The negative width is written as 0, and the fill comes before the dash.
    EXPECT_EQ(
        written([](ooxml::XmlWriter& w) {
            write_shape_line(w, {.fill = model::SolidFill{model::Rgb{1, 2, 3}},
                                 .width = -4,
                                 .dash = DashStyle::longDashDot});
        }),
        R"(<a:ln w="0"><a:solidFill><a:srgbClr val="010203"/></a:solidFill><a:prstDash val="lgDashDot"/></a:ln>)");
    // A line without fill drops its dash style but keeps its width.
    EXPECT_EQ(written([](ooxml::XmlWriter& w) {
                  write_shape_line(w,
                                   {.fill = model::NoFill{}, .width = 5, .dash = DashStyle::dot});
              }),
              R"(<a:ln w="5"><a:noFill/></a:ln>)");
}

// Just guides that have a name and the form "val", a space and a number are kept. Here adj2 lacks
// the space, adj3 is a calculation and one guide has no name, so adj1 alone remains. It occurs
// twice, and the later -7 replaces 50000.
TEST(PresetGeometryCodec, GuidesOfTheValForm) {
    const auto geometry = read_preset_geometry(parse_fragment(
        R"(<wps:spPr><a:prstGeom prst="wedgeRectCallout"><a:avLst><a:gd name="adj1" fmla="val 50000"/>)"
        R"(<a:gd name="adj2" fmla="val50000"/><a:gd name="adj3" fmla="*/ 1 2 3"/><a:gd fmla="val 1"/>)"
        R"(<a:gd name="adj1" fmla="val -7"/></a:avLst></a:prstGeom></wps:spPr>)"));
    EXPECT_EQ(geometry.preset, "wedgeRectCallout");
    EXPECT_EQ(geometry.adjust, (AdjustValues{{"adj1", -7}}));
    // Without a geometry element the shape counts as a rectangle, where the picture reader leaves
    // the geometry unset.
    EXPECT_EQ(read_preset_geometry(parse_fragment("<wps:spPr/>")).preset, "rect");
    EXPECT_EQ(
        written([&](ooxml::XmlWriter& w) {
            // Given as b then a but written as a then b: guides come out ordered by name, which
            // keeps the output stable.
            write_preset_geometry(w, "star5", {{"b", 2}, {"a", 1}});
        }),
        R"(<a:prstGeom prst="star5"><a:avLst><a:gd name="a" fmla="val 1"/><a:gd name="b" fmla="val 2"/></a:avLst></a:prstGeom>)");
    // The adjustment list is written even when it is empty.
    EXPECT_EQ(written([&](ooxml::XmlWriter& w) { write_preset_geometry(w, "rect", {}); }),
              R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)");
}

// The unreadable index "+x" reads as 0, while the font index "minor" reads as 1. Callers need not
// check beforehand whether a style exists: a null style gives the same empty result as a missing
// reference.
TEST(StyleReferences, IndexAndColour) {
    const auto style = parse_fragment(
        R"(<wps:style><a:lnRef idx="2"><a:schemeClr val="accent1"/></a:lnRef><a:fillRef idx="+x"/>)"
        R"(<a:fontRef idx="minor"><a:srgbClr val="FFFFFF"/></a:fontRef></wps:style>)");
    const auto line = read_font_ref_color(&style, "lnRef");
    // Must hold before the two checks that dereference line.
    ASSERT_TRUE(line);
    EXPECT_EQ(line->index, 2u);
    EXPECT_EQ(line->color, model::Color(model::ThemeColor{model::ThemeColorSlot::accent1, 0.0}));
    EXPECT_EQ(read_font_ref_color(&style, "fillRef")->index, 0u);
    EXPECT_EQ(read_font_ref_color(&style, "fontRef")->index, 1u);
    EXPECT_EQ(read_font_ref_color(&style, "effectRef"), std::nullopt);
    EXPECT_EQ(read_font_ref_color(nullptr, "lnRef"), std::nullopt);
    // The writer points line, fill and effect at index 0 with a placeholder colour, so the theme
    // adds no styling there. The given colour goes into the font reference alone.
    EXPECT_EQ(written([](ooxml::XmlWriter& w) {
                  write_shape_style(w, model::Rgb{0, 0, 0});
              }),
              R"(<wps:style><a:lnRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:lnRef>)"
              R"(<a:fillRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:fillRef>)"
              R"(<a:effectRef idx="0"><a:scrgbClr r="0" g="0" b="0"/></a:effectRef>)"
              R"(<a:fontRef idx="minor"><a:srgbClr val="000000"/></a:fontRef></wps:style>)");
}

// A point has 12700 units, so 19050 gives 1.5pt. A length of 100 is about 0.0079 points and prints
// as 0.01pt. Trailing zeros are dropped, so a whole point prints as 1pt.
TEST(NumberTexts, PointsAndHexColours) {
    EXPECT_EQ(emu_to_pt_text(12700), "1pt");
    EXPECT_EQ(emu_to_pt_text(19050), "1.5pt");
    EXPECT_EQ(emu_to_pt_text(0), "0pt");
    EXPECT_EQ(emu_to_pt_text(-6350), "-0.5pt");
    EXPECT_EQ(emu_to_pt_text(100), "0.01pt");
    // An explicit plus sign is accepted.
    EXPECT_EQ(read_int_attr(parse_fragment(R"(<a w="+5" h="5.5"/>)"), "w"), 5);
    EXPECT_EQ(read_int_attr(parse_fragment(R"(<a w="+5" h="5.5"/>)"), "h"), 76200);
    // A number this long reads as 0 and is not clamped, unlike the brightness of 250000 above.
    EXPECT_EQ(read_percent_attr(parse_fragment(R"(<a v="99999999999"/>)"), "v"), 0);
    // Automatic has no RGB value of its own and comes out as black, while a theme colour is
    // resolved through the given theme.
    EXPECT_EQ(color_hex_text(model::AutoColor{}, core::default_theme()), "#000000");
    EXPECT_EQ(color_hex_text(model::ThemeColor{model::ThemeColorSlot::accent1, 0.0},
                             core::default_theme()),
              "#4472C4");
}

} // namespace

// A custom geometry from a source that used another prefix and a default
// namespace.
extern const std::string_view foreign_geometry;
// A const at namespace scope is normally local to its file. The extern declaration before it gives
// it external linkage, and for that it must also stand outside the unnamed namespaces around it.
const std::string_view foreign_geometry =
    R"(<d:custGeom xmlns:d="http://schemas.openxmlformats.org/drawingml/2006/main" xmlns:x="urn:x" x:foo="1">)"
    R"(<d:avLst/><pathLst xmlns="http://schemas.openxmlformats.org/drawingml/2006/main">)"
    R"(<path w="100" h="50" xml:space="preserve"><moveTo><pt x="0" y="0"/></moveTo>)"
    R"(<lnTo><pt x="100" y="http://not-a-namespace"/></lnTo><close/></path></pathLst></d:custGeom>)";

namespace {

// Both the d prefix and the default namespace map to the same URI, so the elements all come out
// under the a prefix. The declarations go, and so does x:foo from an unrelated namespace, but
// xml:space stays. An attribute value that merely looks like a namespace address must survive
// untouched.
TEST(KeptXml, WrittenUnderOwnPrefixWithoutDeclarations) {
    const std::string text = serialize_xml_element(parse_fragment(foreign_geometry));
    EXPECT_EQ(
        text,
        R"(<a:custGeom><a:avLst/><a:pathLst><a:path w="100" h="50" xml:space="preserve">)"
        R"(<a:moveTo><a:pt x="0" y="0"/></a:moveTo><a:lnTo><a:pt x="100" y="http://not-a-namespace"/></a:lnTo>)"
        R"(<a:close/></a:path></a:pathLst></a:custGeom>)");
    // Written again from its own text, it stays the same.
    EXPECT_EQ(serialize_xml_element(parse_fragment(text)), text);
}

} // namespace
} // namespace fennory::docx
