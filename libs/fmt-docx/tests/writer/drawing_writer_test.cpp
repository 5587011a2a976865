// Pictures and drawings in runs: media parts, frames, shapes, text boxes
// and the VML fallback.

#include "writer/story_writer.hpp"
#include "writer/writer_fixtures.hpp"

namespace fennory::docx {
namespace {

using fixtures::paragraph;

// Stores four bytes whose last one is the id, so media 1 holds 1, 2, 3, 1 and media 2 holds 1, 2,
// 3, 2. Different ids thus give different contents. The cast is required because a braced list
// does not allow narrowing.
core::MediaId add_media(model::Document& doc, std::uint32_t id, std::string type) {
    core::media_insert_with_id(
        doc.media, id, {.contentType = std::move(type), .data = {1, 2, 3, std::uint8_t(id)}});
    return id;
}

// The negative height is deliberate input: the writer has to turn it into 0, as an extent cannot
// be negative.
model::InlineImage picture(std::uint32_t media) {
    return model::InlineImage{.media = media, .width = 100, .height = -5};
}

TEST(DrawingWriterWritesPictures, InlinePictureRun) {
    model::Document doc = fixtures::document();
    add_media(doc, 1, "image/png");
    model::InlineImage image = picture(1);
    // The alternative text has to come out as descr and the flag as hidden="1", both on wp:docPr.
    image.alt = "alt";
    image.hidden = true;
    doc.body = {paragraph(1, {image})};
    doc.nextBlockId = 2;
    const auto saved = fixtures::save(doc);
    // The height of -5 appears as cy="0" in the frame and again in the picture's own transform.
    // The picture is rId4 because the styles, settings and theme of the document take the first
    // three relationships.
    EXPECT_EQ(
        saved.body(),
        "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
        "<wp:extent cx=\"100\" cy=\"0\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>"
        "<wp:docPr id=\"1\" name=\"\" descr=\"alt\" hidden=\"1\"/><wp:cNvGraphicFramePr>"
        "<a:graphicFrameLocks noChangeAspect=\"1\"/></wp:cNvGraphicFramePr><a:graphic>"
        "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
        "<pic:nvPicPr><pic:cNvPr id=\"0\" name=\"\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill>"
        "<a:blip r:embed=\"rId4\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr>"
        "<a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"100\" cy=\"0\"/></a:xfrm><a:prstGeom "
        "prst=\"rect\">"
        "<a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline>"
        "</w:drawing></w:r></w:p>");
}

TEST(DrawingWriterWritesPictures, OneMediaPartPerMediaAndOneRelationshipPerPart) {
    model::Document doc = fixtures::document();
    add_media(doc, 1, "image/png");
    // This type is valid but has no extension of its own in the writer's table, so the part is
    // named .bin and the content type carries the real type.
    add_media(doc, 2, "image/x-icon");
    // Picture 1 is used twice in the body and once more in the header below. That must give one
    // media part, and one relationship in each of the two parts that refer to it.
    doc.body = {paragraph(1, {picture(1), picture(2), picture(1)})};
    doc.sections[0].headers.default_ = model::BlockList{paragraph(2, {picture(1)})};
    doc.nextBlockId = 3;
    const auto saved = fixtures::save(doc);
    const auto names = saved.part_names();
    EXPECT_NE(std::ranges::find(names, "/word/media/image1.png"), names.end());
    EXPECT_NE(std::ranges::find(names, "/word/media/image2.bin"), names.end());
    // The total catches a media part written twice under another name, which the two searches
    // above would miss.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(saved.content_type("/word/media/image2.bin"), "image/x-icon");
    // Relationship ids start again in each part: the same image is rId1 here and rId5 in the
    // document, where the header has taken rId4.
    EXPECT_EQ(saved.relationships("/word/header1.xml"),
              (std::vector<std::string>{"rId1 media/image1.png"}));
    EXPECT_EQ(saved.relationships("/word/document.xml"),
              (std::vector<std::string>{"rId1 styles.xml", "rId2 settings.xml",
                                        "rId3 theme/theme1.xml", "rId4 header1.xml",
                                        "rId5 media/image1.png", "rId6 media/image2.bin"}));
}

TEST(DrawingWriterWritesPictures, ContentTypesMapThroughAFixedTable) {
    // Three outcomes: a known type gives its extension, a well-formed but unknown one gives "bin",
    // and a malformed one gives nothing. The lookup is case-sensitive, so "IMAGE/PNG" ends up as
    // "bin", while "image/jpg" is accepted as another spelling of jpeg.
    const struct Case {
        std::string_view type;
        std::optional<std::string_view> extension;
    } cases[] = {
        {"image/png", "png"},
        {"image/jpg", "jpeg"},
        {"image/x-wmf", "wmf"},
        {"image/svg+xml", "svg"},
        {"image/x-icon", "bin"},
        {"IMAGE/PNG", "bin"},
        {"image/../../x", std::nullopt},
        {"image/png\"", std::nullopt},
        {"png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(image_extension(c.type), c.extension) << c.type;
    model::Document doc = fixtures::document();
    // The quotation mark makes the type malformed. The save as a whole must then fail with an
    // error that names the media id; the picture is not silently left out.
    add_media(doc, 1, "text/x\"y");
    doc.body = {paragraph(1, {picture(1)})};
    doc.nextBlockId = 2;
    const auto result = write_docx(doc, {});
    // Stops here if the save succeeded, since there would be no error to read below.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              DocxError{DocxError::InvalidDocument{"image media 1 has an invalid content type"}});
}

// Sizes are in EMU, 12700 to the point, so the box is 1pt wide and 2pt high. The drawing has id 9
// and its inner paragraph id 20, so a document holding it needs a nextBlockId of at least 21.
model::Drawing text_box() {
    model::Drawing box =
        model::new_text_box_drawing(9, 12700, 25400, {paragraph(20, {fixtures::text_run("in")})});
    return box;
}

TEST(DrawingWriterWritesDrawings, TextBoxWithItsVmlFallback) {
    model::Document doc = fixtures::document();
    model::Drawing box = text_box();
    // A fractional angle shows the different precision of the two formats. DrawingML counts in
    // 60000ths of a degree, 30.4 * 60000 = 1824000, while the VML fallback is given whole degrees,
    // 30.
    box.rotation = 30.4;
    doc.body = {paragraph(1, {model::Box<model::Drawing>(box)})};
    doc.nextBlockId = 21;
    const std::string body = fixtures::save(doc).body();
    EXPECT_NE(
        body.find("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:inline"),
        std::string::npos);
    // The model gives the box no name, so one is made from its kind and the id assigned while
    // writing, not from the model id 9.
    EXPECT_NE(body.find("<wp:docPr id=\"1\" name=\"Text Box 1\"/><wp:cNvGraphicFramePr/>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm rot=\"1824000\">"),
              std::string::npos)
        << body;
    // The insets are in EMU too: 91440 is a tenth of an inch and 45720 half of that.
    EXPECT_NE(
        body.find(
            "<wps:txbx><w:txbxContent><w:p><w:r><w:t>in</w:t></w:r></w:p></w:txbxContent></"
            "wps:txbx>"
            "<wps:bodyPr rot=\"0\" vert=\"horz\" wrap=\"square\" lIns=\"91440\" tIns=\"45720\" "
            "rIns=\"91440\" bIns=\"45720\" anchor=\"t\" "
            "anchorCtr=\"0\"><a:noAutofit/></wps:bodyPr>"),
        std::string::npos)
        << body;
    // The text of the box is written a second time here, so an application that does not know wps
    // still shows it.
    EXPECT_NE(
        body.find(
            "<mc:Fallback><w:pict><v:rect id=\"_x0000_s1026\" "
            "style=\"width:1pt;height:2pt;rotation:30\" "
            "fillcolor=\"#FFFFFF\" strokecolor=\"#000000\" strokeweight=\"0.75pt\"><v:textbox>"
            "<w:txbxContent><w:p><w:r><w:t>in</w:t></w:r></w:p></w:txbxContent></v:textbox></"
            "v:rect>"
            "</w:pict></mc:Fallback></mc:AlternateContent></w:r>"),
        std::string::npos)
        << body;
}

// VML gives the arc as a fraction of 65536 and DrawingML in 100000ths: 25000 becomes 25000 * 65536
// / 100000 = 16384. Angles are brought into one turn for DrawingML, so -90 becomes 270 * 60000 =
// 16200000, and 360 becomes 0 and drops the attribute. VML keeps -90 and 360 as given.
TEST(DrawingWriterWritesDrawings, RoundRectArcsAndRotations) {
    const struct Case {
        std::string_view name;
        std::optional<std::int64_t> adj;
        double rotation;
        std::string_view vml;
        std::string_view xfrm;
    } cases[] = {
        {"default arc", std::nullopt, 0.0, "arcsize=\"10922f\"", "<a:xfrm><a:off"},
        {"quarter arc", 25000, 90.0, "arcsize=\"16384f\"", "<a:xfrm rot=\"5400000\">"},
        {"negative turn", std::nullopt, -90.0, "rotation:-90", "<a:xfrm rot=\"16200000\">"},
        {"full turn", std::nullopt, 360.0, "rotation:360", "<a:xfrm><a:off"},
    };
    for (const auto& c : cases) {
        model::Drawing shape = model::new_shape_drawing(9, "roundRect", 100, 100);
        // Left unset when the case has no value, so that the writer's default arc is what gets
        // tested.
        if (c.adj) shape.adjust["adj"] = *c.adj;
        shape.rotation = c.rotation;
        model::Document doc =
            fixtures::document({paragraph(1, {model::Box<model::Drawing>(shape)})});
        doc.nextBlockId = 10;
        const std::string body = fixtures::save(doc).body();
        EXPECT_NE(body.find(c.vml), std::string::npos) << c.name << body;
        EXPECT_NE(body.find(c.xfrm), std::string::npos) << c.name << body;
        EXPECT_NE(body.find("<v:roundrect id=\"_x0000_s1026\""), std::string::npos) << c.name;
    }
}

// The stored geometry is parsed and written anew, not copied. Names come out with the a: prefix
// whatever prefix they had, and whatever follows the first element is dropped. Text that is not
// XML, or has another root element, gives the shape's preset, here rect.
TEST(DrawingWriterWritesDrawings, CustomGeometryIsWrittenThroughTheXmlWriter) {
    const struct Case {
        std::string_view name;
        std::string_view geometry;
        std::string_view written;
    } cases[] = {
        {"other prefix and a declaration",
         R"(<g:custGeom xmlns:g="urn:x"><g:pathLst><g:path w="2" h="2"/></g:pathLst></g:custGeom>)",
         R"(<a:custGeom><a:pathLst><a:path w="2" h="2"/></a:pathLst></a:custGeom>)"},
        {"markup spliced after the element", R"(<a:custGeom/></wps:spPr><w:evil/>)",
         "<a:custGeom/><a:solidFill>"},
        {"not a custGeom", R"(<a:prstGeom prst="star5"/>)", R"(<a:prstGeom prst="rect">)"},
        {"not XML", "<a:custGeom", R"(<a:prstGeom prst="rect">)"},
    };
    for (const auto& c : cases) {
        model::Drawing shape = model::new_shape_drawing(9, "rect", 100, 100);
        shape.customGeometry = std::string(c.geometry);
        model::Document doc =
            fixtures::document({paragraph(1, {model::Box<model::Drawing>(shape)})});
        doc.nextBlockId = 10;
        const std::string body = fixtures::save(doc).body();
        EXPECT_NE(body.find(c.written), std::string::npos) << c.name << body;
        // Checked for all the cases, though only the second one contains the word.
        EXPECT_EQ(body.find("evil"), std::string::npos) << c.name;
    }
}

TEST(DrawingWriterWritesDrawings, FloatingFramesWithPercentPositions) {
    model::Document doc = fixtures::document();
    model::Drawing shape = model::new_shape_drawing(9, "ellipse", 100, 100);
    // Having an anchor is what makes the frame floating; without one the shape would be written
    // inline.
    shape.anchor = model::Anchor{};
    // Percents are in thousandths, so 50000 is half. The fallback offset of 3780155 is half of a
    // page width of 7560310 EMU, for applications that do not read the wp14 percent.
    shape.anchor->h = {.relativeTo = model::HorizontalRelativeTo::page,
                       .place = model::PlacementPercent{50000}};
    // A plain offset is written as it is, negative values included, and needs no alternative
    // content.
    shape.anchor->v = {.relativeTo = model::VerticalRelativeTo::paragraph,
                       .place = model::PlacementOffset{-7}};
    // Behind the text is expressed in two places: behindDoc="1" on the anchor and wrapNone as the
    // wrapping.
    shape.anchor->wrap = model::TextWrap::behind;
    doc.body = {paragraph(1, {model::Box<model::Drawing>(shape)})};
    doc.nextBlockId = 10;
    const std::string body = fixtures::save(doc).body();
    EXPECT_NE(
        body.find(
            "<wp:anchor distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\" simplePos=\"0\" "
            "relativeHeight=\"251658241\" behindDoc=\"1\" locked=\"0\" layoutInCell=\"1\" "
            "allowOverlap=\"0\"><wp:simplePos x=\"0\" y=\"0\"/><mc:AlternateContent>"
            "<mc:Choice Requires=\"wp14\"><wp:positionH relativeFrom=\"page\"><wp14:pctPosHOffset>"
            "50000</wp14:pctPosHOffset></wp:positionH></mc:Choice><mc:Fallback>"
            "<wp:positionH "
            "relativeFrom=\"page\"><wp:posOffset>3780155</wp:posOffset></wp:positionH>"
            "</mc:Fallback></mc:AlternateContent><wp:positionV relativeFrom=\"paragraph\">"
            "<wp:posOffset>-7</wp:posOffset></wp:positionV>"),
        std::string::npos)
        << body;
    EXPECT_NE(body.find("<wp:wrapNone/><wp:docPr id=\"1\" name=\"Shape 1\"/>"), std::string::npos);
    // A percent from JSON far outside any page is limited before it is scaled.
    std::get<model::Box<model::Drawing>>(std::get<model::Paragraph>(doc.body[0]).inlines[0])
        ->anchor->h.place = model::PlacementPercent{INT32_MAX};
    // The result is 40 times the page width, 7560310 * 40 = 302412400. Unlimited, INT32_MAX
    // thousandths would give about 1.6e11, far beyond a 32-bit offset.
    EXPECT_NE(fixtures::save(doc).body().find("<wp:posOffset>302412400</wp:posOffset>"),
              std::string::npos);
    // Looks at the body of the first save, taken before the percent was changed. A floating shape
    // has position:absolute in its VML style, which the inline text box above does not have.
    EXPECT_NE(body.find("<v:oval id=\"_x0000_s1026\" style=\"position:absolute;width:"),
              std::string::npos);
}

TEST(DrawingWriterWritesDrawings, GroupsTakeIdsInWritingOrderAndHaveNoFallback) {
    model::Drawing inner =
        model::new_group_drawing(3, 50, 50, {model::new_shape_drawing(4, "rect", 10, 10)});
    // Has to be set before the outer group is built, because the group is given a copy of inner.
    inner.x = 5;
    model::Drawing group =
        model::new_group_drawing(1, 100, 100, {inner, model::new_shape_drawing(2, "rect", 10, 10)});
    model::Document doc = fixtures::document({paragraph(10, {model::Box<model::Drawing>(group)})});
    doc.nextBlockId = 11;
    const std::string body = fixtures::save(doc).body();
    // Ids follow the writing order, depth first: outer group 1, inner group 2, its rectangle 3,
    // the outer rectangle 4. The model ids of the same four are 1, 3, 4 and 2, so writing those
    // instead would fail the checks.
    EXPECT_NE(body.find("<wp:docPr id=\"1\" name=\"Group 1\"/>"), std::string::npos) << body;
    // The x of 5 goes into the offset of the inner group, while its child space starts at 0 and
    // has the same extent as the group, 50 by 50, so the children are not scaled.
    EXPECT_NE(
        body.find(
            "<wpg:grpSp><wpg:cNvPr id=\"2\" name=\"Group "
            "2\"/><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm>"
            "<a:off x=\"5\" y=\"0\"/><a:ext cx=\"50\" cy=\"50\"/><a:chOff x=\"0\" y=\"0\"/>"
            "<a:chExt cx=\"50\" cy=\"50\"/></a:xfrm></wpg:grpSpPr><wps:wsp><wps:cNvPr id=\"3\" "
            "name=\"Shape 3\"/>"),
        std::string::npos)
        << body;
    // The second rectangle has to follow the closing tag of the inner group, which shows that it
    // belongs to the outer one.
    EXPECT_NE(body.find("</wpg:grpSp><wps:wsp><wps:cNvPr id=\"4\" name=\"Shape 4\"/>"),
              std::string::npos)
        << body;
    // The Fallback element is still written for a group, but with nothing in it.
    EXPECT_NE(body.find("<mc:Fallback></mc:Fallback>"), std::string::npos);
}

} // namespace
} // namespace fennory::docx
