// Pictures, anchoring, shapes, groups, canvases and text boxes.

#include "fennory/docx/writer.hpp"
#include "reader/docx_fixture.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::para;
using fixtures::run;

// The PNG signature followed by a few letters. The tests compare media by content and type, so no
// decodable picture is needed.
constexpr std::string_view png = "\x89PNG\r\n\x1a\nfake";

// Pictures, shapes, groups and charts all get the same uri here, so the reader has to tell them
// apart by the element inside.
std::string graphic(std::string_view data) {
    return R"(<a:graphic><a:graphicData uri="x">)" + std::string(data) +
           "</a:graphicData></a:graphic>";
}

// Holds no more than the blip with its relationship id; size and name come from the frame around
// it.
std::string picture(std::string_view rid) {
    return graphic(R"(<pic:pic><pic:blipFill><a:blip r:embed=")" + std::string(rid) +
                   R"("/></pic:blipFill></pic:pic>)");
}

std::string drawing(std::string_view frame) {
    return "<w:r><w:drawing>" + std::string(frame) + "</w:drawing></w:r>";
}

// The extents are odd on purpose: blanks around 1000 are accepted, while 2e3 is not read as a
// number and gives a height of 0.
std::string
inline_frame(std::string_view content,
             std::string_view doc_pr = R"(<wp:docPr id="1" name="Pic" descr="A cat"/>)") {
    return R"(<wp:inline><wp:extent cx=" 1000 " cy="2e3"/>)" + std::string(doc_pr) +
           std::string(content) + "</wp:inline>";
}

// Two parts with the same bytes and type, and three ways to reach them. rIdA2 climbs out of /word
// and back in, so it resolves to the same part as rIdA; rIdX points outside the package.
fixtures::PackageBuilder with_images(std::string body) {
    fixtures::PackageBuilder builder(body);
    builder.add_part("/word/media/a.png", "image/png", png);
    builder.add_part("/word/media/b.png", "image/png", png);
    builder.relate("rIdA", "image", "media/a.png");
    builder.relate("rIdB", "image", "media/b.png");
    builder.relate("rIdA2", "image", "../word/media/a.png");
    builder.relate("rIdX", "image", "http://example.org/x.png", true);
    return builder;
}

// The first paragraph holds pictures that resolve, the second one external and one unknown id, so
// the two outcomes can be checked apart.
TEST(DrawingReaderReadsPictures, InlinePicturesShareOneMediaEntryPerContent) {
    const auto read =
        with_images(
            para(drawing(inline_frame(picture("rIdA"))) + drawing(inline_frame(picture("rIdA2"))) +
                 drawing(inline_frame(picture("rIdB")))) +
            para(drawing(inline_frame(picture("rIdX"))) + drawing(inline_frame(picture("rId404")))))
            .read();
    const auto images =
        fixtures::inlines_of<model::InlineImage>(fixtures::paragraph_at(read.document.body, 0));
    ASSERT_EQ(images.size(), 3u);
    // One part reached through two differently written targets.
    EXPECT_EQ(images[0]->media, images[1]->media);
    EXPECT_EQ(images[0]->media, images[2]->media) << "equal bytes and type share one entry";
    EXPECT_EQ(images[0]->width, 1000);
    EXPECT_EQ(images[0]->height, 0) << "exponent notation is not a length";
    EXPECT_EQ(images[0]->name, "Pic");
    EXPECT_EQ(images[0]->alt, "A cat");
    EXPECT_FALSE(images[0]->anchor);
    // Both image parts were taken, so neither is reported as dropped.
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              (std::vector<std::string>{"docx.image.danglingRelationship",
                                        "docx.image.danglingRelationship"}));
    // The warnings follow document order, and an external target that is embedded counts as
    // dangling just like an id nobody declared.
    EXPECT_EQ(read.warnings[0].text, "image with dangling relationship rIdX dropped");
    EXPECT_EQ(read.warnings[1].text, "image with dangling relationship rId404 dropped");
}

TEST(DrawingReaderReadsPictures, AContentTypeWithAParameterIsKeptPlainSoTheDocumentSaves) {
    // The part after a semicolon is cut along with blanks before it, so "image/x-emf ;q=1" becomes
    // "image/x-emf". "image/png x" has no semicolon and is no valid type, so it falls back to the
    // generic binary type.
    const struct {
        std::string_view declared;
        std::string_view kept;
    } cases[] = {
        {"image/png; charset=binary", "image/png"},
        {"image/x-emf ;q=1", "image/x-emf"},
        {"image/png x", "application/octet-stream"},
        {"image/png", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declared);
        fixtures::PackageBuilder builder(para(drawing(inline_frame(picture("rIdA")))));
        builder.add_part("/word/media/a.png", std::string(c.declared), png);
        builder.relate("rIdA", "image", "media/a.png");
        const auto read = builder.read();
        const auto images =
            fixtures::inlines_of<model::InlineImage>(fixtures::paragraph_at(read.document.body, 0));
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(core::media_get(read.document.media, images[0]->media)->contentType, c.kept);
        // Saving needs the remainder beside the document. An unusable content type in the media
        // would show up as an error here.
        const auto saved = write_docx(read.document, read.remainder);
        ASSERT_TRUE(saved) << saved.error().text();
        const auto again = read_docx(*saved);
        ASSERT_TRUE(again) << again.error().text();
        // Comparing the media as a whole also covers the kept content type after the second read.
        EXPECT_EQ(again->document.media, read.document.media);
    }
}

// None of the three drawings leaves an inline behind. The chart and the linked picture each get a
// warning, the empty drawing gets none, and both image parts go unused, which accounts for the two
// partDropped codes.
TEST(DrawingReaderReadsPictures, OtherGraphicsLinkedImagesAndEmptyDrawings) {
    const auto read =
        with_images(
            para(drawing(inline_frame(graphic(R"(<c:chart xmlns:c="c" r:id="rId9"/>)"))) +
                 drawing(inline_frame(graphic(R"(<pic:pic><a:blip r:link="rIdX"/></pic:pic>)"))) +
                 "<w:r><w:drawing/></w:r>" + run("t")))
            .read();
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.body, 0)), "t");
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              (std::vector<std::string>{"docx.drawing.otherObjects", "docx.image.external",
                                        "docx.package.partDropped", "docx.package.partDropped"}));
}

TEST(DrawingReaderReadsPictures, AnchorPlacementWrappingAndFlags) {
    // Nearly every attribute here is unusual: a negative distance, a signed z order, an alignment
    // of inside, a vertical base of text, two placements in one position, two wrap elements, and
    // an empty name and description.
    const std::string anchor =
        R"(<wp:anchor distT="-5" distB="10" distL="0" distR="7" relativeHeight="+42" behindDoc="1" allowOverlap="1">)"
        R"(<wp:positionH relativeFrom="leftMargin"><wp:align>inside</wp:align></wp:positionH>)"
        R"(<wp:positionV relativeFrom="text"><wp14:pctPosVOffset>400</wp14:pctPosVOffset><wp:posOffset>9</wp:posOffset></wp:positionV>)"
        R"(<wp:extent cx="10" cy="20"/><wp:wrapTight wrapText="largest"/><wp:wrapTopAndBottom/>)"
        R"(<wp:docPr id="3" name="" descr="" hidden="1"><a:extLst><a:ext><adec:decorative xmlns:adec="d" val="1"/></a:ext></a:extLst></wp:docPr>)" +
        picture("rIdA") + "</wp:anchor>";
    const auto read = with_images(para(drawing(anchor))).read();
    const auto images =
        fixtures::inlines_of<model::InlineImage>(fixtures::paragraph_at(read.document.body, 0));
    ASSERT_EQ(images.size(), 1u);
    const auto& image = *images[0];
    ASSERT_TRUE(image.anchor);
    const auto& a = *image.anchor;
    // The negative top distance of -5 is read as 0; the others keep their values.
    EXPECT_EQ(a.distance, (model::Insets{.top = 0, .bottom = 10, .left = 0, .right = 7}));
    EXPECT_EQ(a.z, 42u);
    EXPECT_TRUE(a.allowOverlap);
    // The anchor names neither layoutInCell nor locked, so this line and the next check the
    // defaults.
    EXPECT_TRUE(a.layoutInCell);
    EXPECT_FALSE(a.locked);
    EXPECT_EQ(a.h.relativeTo, model::HorizontalRelativeTo::leftMargin);
    // The model gets left for the inside alignment, and no warning is expected for it.
    EXPECT_EQ(a.h.place, model::Placement<model::HAlign>(model::HAlign::left));
    EXPECT_EQ(a.v.relativeTo, model::VerticalRelativeTo::margin);
    // The percentage of 400 is taken, not the offset of 9 that stands beside it.
    EXPECT_EQ(a.v.place, model::Placement<model::VAlignPos>(model::PlacementPercent{400}));
    // The wrap comes from wrapTopAndBottom, while the side still comes from the wrapTight before
    // it.
    EXPECT_EQ(a.wrap, model::TextWrap::topAndBottom);
    EXPECT_EQ(a.wrapSide, model::WrapSide::largest);
    // Empty attributes count as absent, so the name and the description have no value rather than
    // an empty string.
    EXPECT_FALSE(image.name);
    EXPECT_FALSE(image.alt);
    EXPECT_TRUE(image.hidden);
    EXPECT_TRUE(image.decorative);
    // behindDoc is reported because text that wraps above and below cannot also run over the
    // picture. The dropped part is b.png, which nothing refers to.
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              (std::vector<std::string>{"docx.float.verticalRelative", "docx.float.behindText",
                                        "docx.package.partDropped"}));
    EXPECT_EQ(read.warnings[0].text,
              "floating image: vertical position relative to text read as relative to the margin");
}

// With simplePos set, the point (5, 6) replaces positionH and its offset of 1, and both axes
// become relative to the page.
TEST(DrawingReaderReadsPictures, SimplePositionAndBehindWithoutWrapping) {
    const std::string anchor =
        R"(<wp:anchor simplePos="1" behindDoc="1"><wp:simplePos x="5" y="6"/><wp:positionH relativeFrom="page"><wp:posOffset>1</wp:posOffset></wp:positionH>)"
        R"(<wp:extent cx="10" cy="20"/><wp:wrapNone/><wp:docPr id="1" name="p"/>)" +
        picture("rIdA") + "</wp:anchor>";
    const auto read = with_images(para(drawing(anchor))).read();
    const auto& image =
        *fixtures::inlines_of<model::InlineImage>(fixtures::paragraph_at(read.document.body, 0))
             .at(0);
    EXPECT_EQ(image.anchor->h, (model::HPos{.relativeTo = model::HorizontalRelativeTo::page,
                                            .place = model::PlacementOffset{5}}));
    EXPECT_EQ(image.anchor->v, (model::VPos{.relativeTo = model::VerticalRelativeTo::page,
                                            .place = model::PlacementOffset{6}}));
    // Here behindDoc does take effect, since wrapNone leaves no wrapping to contradict it, and so
    // there is no behindText warning below.
    EXPECT_EQ(image.anchor->wrap, model::TextWrap::behind);
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              (std::vector<std::string>{"docx.float.simplePosition", "docx.package.partDropped"}));
}

// Marks the shape as a text box. The first argument goes inside spPr, the second after it, where
// the text and bodyPr belong.
std::string shape(std::string_view properties, std::string_view rest) {
    return R"(<wps:wsp><wps:cNvSpPr txBox="1"/><wps:spPr>)" + std::string(properties) +
           "</wps:spPr>" + std::string(rest) + "</wps:wsp>";
}

TEST(ShapeReaderReadsShapesAndTextBoxes, TextBoxKeepsItsTextAndPicturesButNotDrawings) {
    // A shape to be nested in the text of another, which the reader drops.
    const std::string inner_shape = drawing(inline_frame(graphic(shape("", ""))));
    // The content mixes what a text box keeps (text, a picture, bookmarks) with the nested shape.
    // The bookmark marks stand between blocks rather than in a paragraph.
    const std::string box = shape(
        R"(<a:xfrm rot="5400000" flipH="1"/><a:prstGeom prst="roundRect"/>)",
        R"(<wps:txbx id="2"><w:txbxContent>)" + para(run("inside") + inner_shape) +
            para(drawing(inline_frame(picture("rIdA")))) +
            R"(<w:bookmarkStart w:id="9" w:name="m"/><w:bookmarkEnd w:id="9"/></w:txbxContent></wps:txbx>)"
            R"(<wps:bodyPr anchor="ctr" wrap="none" tIns="0"><a:spAutoFit/></wps:bodyPr>)");
    // Has no text of its own; it continues the text of the box with id 2 as the next link in the
    // chain.
    const std::string linked = shape("", R"(<wps:linkedTxbx id="2" seq="1"/>)");
    const auto read = with_images(para(run("a") + drawing(inline_frame(graphic(box))) + run("b") +
                                       drawing(inline_frame(graphic(linked)))))
                          .read();
    const auto& paragraph = fixtures::paragraph_at(read.document.body, 0);
    // The text before and between the drawings keeps its place, and each drawing counts as one
    // inline.
    EXPECT_EQ(fixtures::inline_text(paragraph), "a*b*");
    const auto drawings = fixtures::inlines_of<model::Box<model::Drawing>>(paragraph);
    ASSERT_EQ(drawings.size(), 2u);
    // The box that holds the text is link 0 of the chain and the linked one is link 1, under the
    // same id.
    EXPECT_EQ((*drawings[1])->chain, (model::TextChain{.id = 2, .seq = 1}));
    const model::Drawing& d = **drawings[0];
    EXPECT_EQ(d.kind, model::DrawingKind::textBox);
    // DrawingML counts angles in 60000ths of a degree, so 5400000 / 60000 = 90.
    EXPECT_DOUBLE_EQ(d.rotation, 90.0);
    EXPECT_TRUE(d.flipH);
    EXPECT_EQ(d.preset, "roundRect");
    EXPECT_EQ(d.width, 1000);
    EXPECT_EQ(d.name, "Pic");
    EXPECT_EQ(d.chain, (model::TextChain{.id = 2, .seq = 0}));
    ASSERT_TRUE(d.text);
    EXPECT_EQ(d.text->verticalAlign, model::VAlignPos::center);
    EXPECT_FALSE(d.text->wrap);
    EXPECT_EQ(d.text->autofit, model::AutofitMode::resize);
    // Only tIns is given, as 0. The other sides take the DrawingML defaults in EMU: 45720 at the
    // bottom, 91440 left and right.
    EXPECT_EQ(d.text->insets,
              (model::Insets{.top = 0, .bottom = 45720, .left = 91440, .right = 91440}));
    ASSERT_EQ(d.text->blocks.size(), 2u);
    // The nested shape leaves no inline behind in the text.
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(d.text->blocks, 0)), "inside");
    // The bookmark marks that stood after the paragraph were taken into it, behind the picture.
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(d.text->blocks, 1)), "*[]");
    EXPECT_NE(fixtures::find_warning(read.warnings, "docx.drawing.insideTextBox"), nullptr);
    // The dropped drawing took no block ids, so the saved document reads back
    // with the ones it has.
    const auto again = read_docx(write_docx(read.document, read.remainder).value());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->document == read.document);
}

TEST(ShapeReaderReadsShapesAndTextBoxes, GroupsScaleTheirMembersAndNestedGroupsTakeIdsLast) {
    // The outer group maps a child space of 2000 by 1000 onto 1000 by 500, so its members are
    // halved. The nested group gives no child space, and the graphicFrame at the end is a member
    // that cannot be read.
    const std::string group =
        R"(<wpg:wgp><wpg:cNvGrpSpPr/><wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="1000" cy="500"/>)"
        R"(<a:chOff x="0" y="0"/><a:chExt cx="2000" cy="1000"/></a:xfrm></wpg:grpSpPr>)"
        R"(<wps:wsp><wps:cNvPr id="1" name="S"/><wps:cNvSpPr/><wps:spPr><a:xfrm><a:off x="200" y="100"/><a:ext cx="1" cy="0"/></a:xfrm></wps:spPr></wps:wsp>)"
        R"(<wpg:grpSp><wpg:cNvPr id="2" name="G"/><wpg:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="400" cy="400"/></a:xfrm></wpg:grpSpPr>)"
        R"(<pic:pic><pic:nvPicPr><pic:cNvPr id="3" name="P" descr="d"/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rIdA"/></pic:blipFill>)"
        R"(<pic:spPr><a:xfrm><a:off x="10" y="10"/><a:ext cx="100" cy="100"/></a:xfrm></pic:spPr></pic:pic></wpg:grpSp>)"
        R"(<wpg:graphicFrame/></wpg:wgp>)";
    const auto read =
        with_images(
            para(drawing(
                R"(<wp:inline><wp:extent cx="1000" cy="500"/><wp:docPr id="1" name="Group"/>)" +
                graphic(group) + "</wp:inline>")))
            .read();
    const auto drawings = fixtures::inlines_of<model::Box<model::Drawing>>(
        fixtures::paragraph_at(read.document.body, 0));
    ASSERT_EQ(drawings.size(), 1u);
    const model::Drawing& g = **drawings[0];
    EXPECT_EQ(g.kind, model::DrawingKind::group);
    ASSERT_EQ(g.children.size(), 2u);
    const auto& s = g.children[0];
    // The offset (200, 100) halves to (100, 50). The extent 1 by 0 becomes 1 by 1: a size does not
    // fall below 1, even when the file says 0.
    EXPECT_EQ((std::tuple{s.x, s.y, s.width, s.height, s.name}),
              (std::tuple{std::int64_t{100}, std::int64_t{50}, std::int64_t{1}, std::int64_t{1},
                          std::optional<std::string>("S")}));
    const auto& nested = g.children[1];
    EXPECT_EQ(nested.kind, model::DrawingKind::group);
    EXPECT_EQ(nested.name, "G");
    ASSERT_EQ(nested.children.size(), 1u);
    EXPECT_EQ(nested.children[0].kind, model::DrawingKind::picture);
    EXPECT_EQ(nested.children[0].alt, "d");
    // The outer group takes its id before its members do.
    EXPECT_LT(g.id, s.id);
    // The nested group takes its id after its picture, the reverse of the outer group.
    EXPECT_GT(nested.id, nested.children[0].id);
    // The unreadable member is reported without costing the group its other members.
    EXPECT_NE(fixtures::find_warning(read.warnings, "docx.drawing.otherObjects"), nullptr);
}

TEST(ShapeReaderReadsShapesAndTextBoxes, GroupWithoutReadableMembersIsDropped) {
    // The second paragraph is read after the dropped group, so an id used up by the group would
    // shift the paragraph's id and show in the comparison at the end.
    const auto read = fixtures::read_body(
        para(drawing(R"(<wp:inline><wp:extent cx="1" cy="1"/>)" +
                     graphic(R"(<wpg:wgp><wpg:graphicFrame/></wpg:wgp>)") + "</wp:inline>") +
             run("x")) +
        para(run("y")));
    EXPECT_EQ(fixtures::inline_text(fixtures::paragraph_at(read.document.body, 0)), "x");
    // The member is reported first, then the group that was left empty by it.
    EXPECT_EQ(fixtures::warning_codes(read.warnings),
              (std::vector<std::string>{"docx.drawing.otherObjects", "docx.drawing.groups"}));
    // The dropped group took no block id.
    const auto again = read_docx(write_docx(read.document, read.remainder).value());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->document == read.document);
}

// A diagram's data, naming the drawing laid out from it by `drawing_rid`
// (none without), and that drawing: a shape with a centred label and one
// without text.
fixtures::PackageBuilder diagram(std::string_view drawing_rid) {
    // Chain to follow: the frame's r:dm names the data part, and an extension inside the data
    // names the drawing part. Both ids are relationships of the main part.
    const std::string ids =
        R"(<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" r:dm="rIdM"/>)";
    fixtures::PackageBuilder builder(para(drawing(
        R"(<wp:inline><wp:extent cx="2000" cy="1000"/><wp:docPr id="1" name="Diagram 1"/>)" +
        graphic(ids) + "</wp:inline>")));
    // An empty id leaves out the whole extension, which is a different case from an extension
    // whose id leads nowhere.
    const std::string extension =
        drawing_rid.empty() ? std::string()
                            : R"(<dgm:extLst><a:ext uri="x"><dsp:dataModelExt relId=")" +
                                  std::string(drawing_rid) + R"("/></a:ext></dgm:extLst>)";
    builder.add_related(
        "rIdM", "diagramData", "/word/diagrams/data1.xml", "application/xml",
        R"(<dgm:dataModel xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram")"
        R"( xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram")"
        R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main">)" +
            extension + "</dgm:dataModel>");
    // This part is always in the package under rIdD, whatever id the data names, so leaving the
    // diagram out depends on the link and not on a missing part.
    builder.add_related(
        "rIdD", "diagramDrawing", "/word/diagrams/drawing1.xml", "application/xml",
        R"(<dsp:drawing xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram")"
        R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><dsp:spTree>)"
        R"(<dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>)"
        R"(<dsp:sp><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr>)"
        R"(<dsp:spPr><a:xfrm><a:off x="500" y="0"/><a:ext cx="1000" cy="400"/></a:xfrm><a:prstGeom prst="trapezoid"/></dsp:spPr>)"
        R"(<dsp:txBody><a:bodyPr anchor="ctr"/><a:p><a:pPr algn="ctr"/><a:r><a:rPr sz="5300" b="1"/><a:t>Top</a:t></a:r>)"
        R"(<a:br/><a:r><a:rPr/><a:t>level</a:t></a:r></a:p></dsp:txBody></dsp:sp>)"
        R"(<dsp:sp><dsp:nvSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvSpPr/></dsp:nvSpPr>)"
        R"(<dsp:spPr><a:xfrm><a:off x="0" y="500"/><a:ext cx="2000" cy="500"/></a:xfrm></dsp:spPr></dsp:sp>)"
        R"(</dsp:spTree></dsp:drawing>)");
    return builder;
}

// Follows the link from the data to the drawing and expects its shapes as an ordinary group.
TEST(ShapeReaderReadsShapesAndTextBoxes, ADiagramIsTheDrawingLaidOutFromItWithItsLabels) {
    const auto read = diagram("rIdD").read();
    const auto drawings = fixtures::inlines_of<model::Box<model::Drawing>>(
        fixtures::paragraph_at(read.document.body, 0));
    ASSERT_EQ(drawings.size(), 1u);
    const model::Drawing& g = **drawings[0];
    EXPECT_EQ(g.kind, model::DrawingKind::group);
    // The group's size is the frame's extent of 2000 by 1000, as the drawing's own grpSpPr is
    // empty.
    EXPECT_EQ((std::tuple{g.width, g.height}),
              (std::tuple{std::int64_t{2000}, std::int64_t{1000}}));
    ASSERT_EQ(g.children.size(), 2u);
    const auto& top = g.children[0];
    // With no child space given, the offsets and sizes are taken over unscaled.
    EXPECT_EQ((std::tuple{top.x, top.y, top.width, top.height, top.preset}),
              (std::tuple{std::int64_t{500}, std::int64_t{0}, std::int64_t{1000}, std::int64_t{400},
                          std::string("trapezoid")}));
    // The label is read through the optional below, so the test has to stop here if there is none.
    ASSERT_TRUE(top.text.has_value());
    EXPECT_EQ(top.text->verticalAlign, model::VAlignPos::center);
    ASSERT_EQ(top.text->blocks.size(), 1u);
    const auto& label = fixtures::paragraph_at(top.text->blocks, 0);
    // The line break between the two runs becomes a break inline, shown as "|", within one
    // paragraph.
    EXPECT_EQ(fixtures::inline_text(label), "Top|level");
    EXPECT_EQ(label.props.alignment, model::ParagraphAlignment::center);
    const auto& first = std::get<model::Run>(label.inlines.at(0));
    // The size stays in the file's unit, hundredths of a point, so 5300 is 53 points.
    EXPECT_EQ((std::tuple{first.props.size, first.props.bold}),
              (std::tuple{std::optional<std::uint32_t>(5300), model::Flag(true)}));
    EXPECT_EQ(fixtures::find_warning(read.warnings, "docx.drawing.otherObjects"), nullptr);
    // Saved, the diagram stays as its drawing's shapes and labels.
    const auto again = read_docx(write_docx(read.document, read.remainder).value());
    ASSERT_TRUE(again);
    const auto kept = fixtures::inlines_of<model::Box<model::Drawing>>(
        fixtures::paragraph_at(again->document.body, 0));
    ASSERT_EQ(kept.size(), 1u);
    // Checked before the children are indexed, since a lost child would make the access below
    // invalid.
    ASSERT_EQ((*kept[0])->children.size(), 2u);
    ASSERT_TRUE((*kept[0])->children[0].text.has_value());
    EXPECT_EQ(
        fixtures::inline_text(fixtures::paragraph_at((*kept[0])->children[0].text->blocks, 0)),
        "Top|level");
}

TEST(ShapeReaderReadsShapesAndTextBoxes, ADiagramWithoutItsDrawingIsDroppedWithAWarning) {
    // The empty id makes data that names no drawing; rIdNone makes data that names a relationship
    // the main part does not have.
    for (const std::string_view rid : {"", "rIdNone"}) {
        const auto read = diagram(rid).read();
        EXPECT_TRUE(fixtures::inlines_of<model::Box<model::Drawing>>(
                        fixtures::paragraph_at(read.document.body, 0))
                        .empty())
            << rid;
        // The same warning as for a chart: a diagram that leads to no drawing is one more graphic
        // that cannot be read.
        EXPECT_NE(fixtures::find_warning(read.warnings, "docx.drawing.otherObjects"), nullptr)
            << rid;
    }
}

} // namespace
} // namespace fennory::docx
