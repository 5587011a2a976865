/*
 * Checks the styles part codec on whole parts rather than fragments: reading with its warnings,
 * exact written bytes, and round trips. The helper bytes_of wraps w:styles children into a full
 * part, read parses them into a style sheet, and written returns the output as text without the
 * XML declaration. Much of the coverage concerns what is dropped, since a style keeps just the
 * formatting its kind can carry, and ids must stay unique within the sheet.
 */
#include "codec_fixtures.hpp"
#include "codecs/styles.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::warning_texts;
using model::Style;
using model::StyleKind;

// The reader puts this name at the front of its warnings, so the expected texts below depend on
// it.
constexpr std::string_view part = "/word/styles.xml";

// The root element declares the w namespace, so the children passed in can use that prefix without
// declaring it.
std::vector<std::uint8_t> bytes_of(std::string_view children) {
    const std::string text =
        std::string(fixtures::xml_declaration) +
        R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)" +
        std::string(children) + "</w:styles>";
    return {text.begin(), text.end()};
}

// Reports a failed read but still returns a sheet, because a fatal ASSERT cannot be used in a
// function that returns a value. After such a failure the caller goes on with an empty sheet, so
// its own checks may fail as well.
model::StyleSheet read(std::string_view children, ImportWarnings& warnings) {
    // Not const, so that the sheet can be moved out below instead of copied.
    auto sheet = read_styles_part(bytes_of(children), part, warnings);
    EXPECT_TRUE(sheet.has_value()) << children;
    return sheet ? std::move(*sheet) : model::StyleSheet{};
}

// Unlike the helper of the same name in fixtures, this one writes a complete part. Cutting by the
// declaration's length assumes that the part begins with exactly that declaration.
std::string written(const model::StyleSheet& sheet) {
    const auto bytes = write_styles_part(sheet, core::default_theme());
    return std::string(bytes.begin(), bytes.end()).substr(fixtures::xml_declaration.size());
}

// Leaves w:styles open so that tests can append their expected styles and the closing tag. The
// defaults are written even when they are empty.
constexpr std::string_view empty_part =
    R"(<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:docDefaults><w:rPrDefault><w:rPr/></w:rPrDefault><w:pPrDefault><w:pPr/></w:pPrDefault></w:docDefaults>)";

TEST(StylesPartRead, StylesFlagsAndWarnings) {
    ImportWarnings warnings;
    const auto sheet = read(
        R"(<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="22"/></w:rPr></w:rPrDefault>)"
        R"(<w:pPrDefault><w:pPr><w:spacing w:after="160"/></w:pPr></w:pPrDefault></w:docDefaults>)"
        R"(<w:latentStyles w:defUIPriority="99" w:count="x" w:defQFormat="0">)"
        R"(<w:lsdException w:name="Normal" w:uiPriority="0" w:qFormat="1"/><w:lsdException w:locked="1"/></w:latentStyles>)"
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat w:val="maybe"/></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="H1"><w:basedOn w:val="Normal"/><w:link w:val="H1Char"/>)"
        R"(<w:uiPriority w:val="-1"/><w:pPr><w:pStyle w:val="X"/><w:rPr><w:b/></w:rPr><w:keepNext/></w:pPr><w:foo/></w:style>)"
        R"(<w:style w:type="Paragraph" w:styleId="Bad"/>)"
        R"(<w:style w:type="character" w:styleId="H1Char" w:customStyle="1"><w:link/><w:uiPriority w:val="99"/>)"
        R"(<w:tcPr><w:tcW w:w="10" w:type="dxa"/></w:tcPr></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="Normal"/><w:style/><w:other/>)",
        warnings);
    // Messages follow document order except the last. The w:style without an id comes before
    // w:other, yet is reported after it, because whether its name may serve as an id is known only
    // once the other styles have been read.
    EXPECT_EQ(warning_texts(warnings),
              (std::vector<std::string>{
                  "/word/styles.xml (style H1): w:pStyle inside a style dropped",
                  "/word/styles.xml (style H1): paragraph mark formatting dropped",
                  "/word/styles.xml (style H1): w:foo dropped",
                  "/word/styles.xml: Paragraph style Bad dropped",
                  "/word/styles.xml (style H1Char): table formatting of a non-table style dropped",
                  "/word/styles.xml: duplicate style id Normal dropped",
                  "/word/styles.xml: w:other dropped",
                  "/word/styles.xml: style \"\" without an id dropped",
              }));
    // 22 half-points * 50 = 1100 hundredths of a point.
    EXPECT_EQ(sheet.defaults.run.size, 1100u);
    EXPECT_EQ(sheet.defaults.paragraph.spacing, (model::Spacing{.after = 160}));
    ASSERT_TRUE(sheet.latent);
    EXPECT_EQ(sheet.latent->defUiPriority, 99u);
    // The count is the unreadable x, which becomes unset without a warning and does not affect its
    // sibling attributes.
    EXPECT_EQ(sheet.latent->count, std::nullopt);
    EXPECT_EQ(sheet.latent->defQFormat, false);
    // The second w:lsdException has no w:name and is skipped silently.
    ASSERT_EQ(sheet.latent->exceptions.size(), 1u);
    EXPECT_EQ(sheet.latent->exceptions[0].qFormat, true);
    // Six w:style elements go in. The one of type Paragraph, the second Normal and the one without
    // an id are dropped, which shows that types are matched with case and that the first holder of
    // an id wins.
    ASSERT_EQ(sheet.styles.size(), 3u);
    const Style& normal = sheet.styles[0];
    EXPECT_TRUE(normal.isDefault);
    // Its w:val is maybe, and a junk value still counts as on.
    EXPECT_TRUE(normal.quickFormat);
    const Style& heading = sheet.styles[1];
    // The XML calls this a paragraph style; the w:link to H1Char is what makes it linked. The
    // character style below has a w:link without a value and stays a plain character style.
    EXPECT_EQ(heading.kind, StyleKind::linked);
    // There is no w:name in this style, so its id is used as the name.
    EXPECT_EQ(heading.name, "H1");
    EXPECT_EQ(heading.link, "H1Char");
    // A priority of -1 is out of range for an unsigned value and is left unset.
    EXPECT_EQ(heading.priority, std::nullopt);
    EXPECT_EQ(heading.paragraph, (model::ParagraphProperties{.keepNext = true}));
    const Style& character = sheet.styles[2];
    EXPECT_EQ(character.kind, StyleKind::character);
    EXPECT_EQ(character.link, std::nullopt);
    EXPECT_TRUE(character.custom);
    EXPECT_EQ(character.priority, 99u);
    EXPECT_EQ(character.table, std::nullopt);
}

// A style without an id borrows its name as the id, but only if no other style holds that id, even
// one that comes later in the part. Dropping it in that case keeps references to the id pointing
// at the style that declares it.
TEST(StylesPartRead, AStyleWithoutAnIdIsReadUnderItsNameWhereNoStyleHasIt) {
    const struct {
        const char* name;
        std::string children;
        // Listed in sheet order. Footer Tiny comes first in the XML but second here, since styles
        // without an id are added after those that have one.
        std::vector<std::string> ids;
        std::vector<std::string> warnings;
    } cases[] = {
        {"its name becomes its id",
         R"(<w:style w:type="paragraph"><w:name w:val="Footer Tiny"/><w:pPr><w:spacing w:after="0"/></w:pPr></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Normal"><w:name w:val="Normal"/></w:style>)",
         {"Normal", "Footer Tiny"},
         {}},
        {"a later style holding that id keeps it",
         R"(<w:style w:type="paragraph"><w:name w:val="Body"/></w:style>)"
         R"(<w:style w:type="paragraph" w:styleId="Body"><w:name w:val="Body Text"/></w:style>)",
         {"Body"},
         {"/word/styles.xml: style \"Body\" without an id dropped"}},
        {"the second of two with one name",
         R"(<w:style w:type="character"><w:name w:val="Mark"/></w:style>)"
         R"(<w:style w:type="paragraph"><w:name w:val="Mark"/></w:style>)",
         {"Mark"},
         {"/word/styles.xml: style \"Mark\" without an id dropped"}},
        {"one without a name",
         R"(<w:style w:type="paragraph"><w:name w:val=""/></w:style>)",
         {},
         {"/word/styles.xml: style \"\" without an id dropped"}},
    };
    for (const auto& c : cases) {
        // Names the case in failures raised inside read as well, which has no access to it.
        SCOPED_TRACE(c.name);
        ImportWarnings warnings;
        const auto sheet = read(c.children, warnings);
        std::vector<std::string> ids;
        for (const Style& style : sheet.styles)
            ids.push_back(style.id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(warning_texts(warnings), c.warnings);
    }
    ImportWarnings warnings;
    const auto sheet = read(
        R"(<w:style w:type="paragraph"><w:name w:val="Tiny"/><w:pPr><w:spacing w:after="0"/></w:pPr></w:style>)",
        warnings);
    ASSERT_EQ(sheet.styles.size(), 1u);
    EXPECT_EQ(sheet.styles[0].name, "Tiny");
    // An explicit 0 must stay set, because unset spacing would let an inherited value through.
    EXPECT_EQ(sheet.styles[0].paragraph.spacing, (model::Spacing{.after = 0}));
}

// Covers three limits of table styles: row formatting has no place in the model, a region can be
// formatted once, and band sizes are capped, so 300 is read as 255.
TEST(StylesPartRead, TableStylesAndConditionalFormats) {
    ImportWarnings warnings;
    const auto sheet = read(
        R"(<w:style w:type="table" w:styleId="Grid"><w:tblPr><w:tblStyleRowBandSize w:val="300"/>)"
        R"(<w:tblBorders><w:top w:val="single" w:sz="4"/></w:tblBorders></w:tblPr>)"
        R"(<w:trPr><w:cantSplit/></w:trPr><w:trPr><w:cantSplit/></w:trPr>)"
        R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:b/></w:rPr></w:tblStylePr>)"
        R"(<w:tblStylePr w:type="lastRow"><w:tblPr><w:jc w:val="center"/></w:tblPr></w:tblStylePr>)"
        R"(<w:tblStylePr w:type="firstRow"><w:rPr><w:i/></w:rPr><w:x/></w:tblStylePr>)"
        R"(<w:tblStylePr w:type="top&quot;Row"/><w:tblStylePr/></w:style>)"
        R"(<w:style w:type="paragraph" w:styleId="P"><w:tblPr><w:jc w:val="center"/></w:tblPr></w:style>)"
        R"(<w:style w:type="table" w:styleId="Plain"/>)",
        warnings);
    const std::string ctx = "/word/styles.xml (style Grid)";
    // The two w:trPr elements yield one message without a repeat count. An unknown region is
    // quoted as Some(...) with its inner quote escaped, and a missing w:type as None.
    EXPECT_EQ(warning_texts(warnings),
              (std::vector<std::string>{
                  ctx + ": table style row formatting dropped",
                  ctx + ": conditional table/row formatting w:tblPr dropped",
                  ctx + ": w:x dropped",
                  ctx + ": conditional table formatting Some(\"top\\\"Row\") dropped",
                  ctx + ": conditional table formatting None dropped",
              }));
    ASSERT_EQ(sheet.styles.size(), 3u);
    ASSERT_TRUE(sheet.styles[0].table);
    const model::TableStyle& table = *sheet.styles[0].table;
    EXPECT_EQ(table.rowBandSize, 255);
    EXPECT_TRUE(table.table.borders);
    ASSERT_EQ(table.conditional.size(), 2u);
    EXPECT_EQ(table.conditional[0].kind, model::TableRegion::lastRow);
    // The second firstRow replaces the first and takes its own place after lastRow. The two are
    // not merged: the earlier bold is gone and just italic remains.
    EXPECT_EQ(table.conditional[1].kind, model::TableRegion::firstRow);
    EXPECT_EQ(table.conditional[1].run, (model::RunProperties{.italic = true}));
    // The paragraph style's w:tblPr is discarded without a message, unlike the w:tcPr of the
    // character style in the first test.
    EXPECT_EQ(sheet.styles[1].table, std::nullopt);
    // A table style with no formatting still holds an empty TableStyle, which differs from the
    // nullopt of other kinds.
    EXPECT_EQ(sheet.styles[2].table, model::TableStyle{});
}

TEST(StylesPartWrite, ExactBytes) {
    EXPECT_EQ(written({}), std::string(empty_part) + "</w:styles>");
    model::StyleSheet sheet;
    sheet.latent = model::LatentStyles{.defLockedState = false, .count = 3};
    // A linked style is written with the type paragraph; its w:link is what lets a later read tell
    // it apart.
    Style linked = model::new_style("H1", "heading 1", StyleKind::linked);
    linked.basedOn = "Normal";
    linked.link = "H1Char";
    linked.isDefault = true;
    linked.priority = 9;
    linked.quickFormat = true;
    // Of these three members only keepNext reaches the XML. The style reference and the mark's run
    // defaults are left out, the same things the reader drops inside a style.
    linked.paragraph = {
        .style = "Other", .keepNext = true, .runDefaults = model::RunProperties{.bold = true}};
    linked.run = {.italic = true};
    sheet.styles.push_back(linked);
    Style character = model::new_style("C", "C", StyleKind::character);
    // Set to show that a character style writes no w:pPr.
    character.paragraph = {.keepNext = true};
    character.run = {.bold = true};
    character.custom = true;
    sheet.styles.push_back(character);
    Style numbering = model::new_style("N", "N", StyleKind::numbering);
    // A numbering style writes its list reference alone, so keepNext is missing from the expected
    // XML. Level 0 is written out rather than treated as a default.
    numbering.paragraph = {.numbering = model::NumberingRef{.numId = 2, .level = 0},
                           .keepNext = true};
    sheet.styles.push_back(numbering);
    EXPECT_EQ(
        written(sheet),
        std::string(empty_part) +
            R"(<w:latentStyles w:defLockedState="0" w:count="3"/>)"
            R"(<w:style w:type="paragraph" w:default="1" w:styleId="H1"><w:name w:val="heading 1"/>)"
            R"(<w:basedOn w:val="Normal"/><w:link w:val="H1Char"/><w:uiPriority w:val="9"/><w:qFormat/>)"
            R"(<w:pPr><w:keepNext/></w:pPr><w:rPr><w:i/><w:iCs/></w:rPr></w:style>)"
            R"(<w:style w:type="character" w:customStyle="1" w:styleId="C"><w:name w:val="C"/>)"
            R"(<w:rPr><w:b/><w:bCs/></w:rPr></w:style>)"
            R"(<w:style w:type="numbering" w:styleId="N"><w:name w:val="N"/>)"
            R"(<w:pPr><w:numPr><w:ilvl w:val="0"/><w:numId w:val="2"/></w:numPr></w:pPr></w:style></w:styles>)");
}

TEST(StylesPartRoundTrip, ReadOfWrittenEqualsOriginal) {
    ImportWarnings warnings;
    const auto sheet = read(
        R"(<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme="minorHAnsi"/></w:rPr></w:rPrDefault></w:docDefaults>)"
        R"(<w:latentStyles w:defLockedState="0" w:defUIPriority="99"><w:lsdException w:name="Title" w:semiHidden="0"/></w:latentStyles>)"
        R"(<w:style w:type="paragraph" w:styleId="Title"><w:name w:val="Title"/><w:next w:val="Normal"/>)"
        R"(<w:hidden/><w:semiHidden/><w:unhideWhenUsed/><w:autoRedefine/><w:pPr><w:jc w:val="center"/></w:pPr></w:style>)"
        R"(<w:style w:type="table" w:styleId="T"><w:name w:val="T"/><w:tblPr><w:tblStyleColBandSize w:val="2"/>)"
        R"(<w:tblCellMar><w:left w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr>)"
        R"(<w:tcPr><w:shd w:val="clear" w:fill="FF0000"/></w:tcPr>)"
        R"(<w:tblStylePr w:type="band1Horz"><w:pPr><w:spacing w:after="0"/></w:pPr><w:tcPr><w:vAlign w:val="center"/></w:tcPr></w:tblStylePr></w:style>)",
        warnings);
    // The message is evaluated only when the check fails, so taking the first text is not reached
    // with an empty list.
    EXPECT_EQ(warnings.size(), 0u) << warning_texts(warnings)[0];
    const auto bytes = write_styles_part(sheet, core::default_theme());
    auto again = read_styles_part(bytes, part, warnings);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, sheet);
    // Equal sheets could still be written differently, so the bytes are compared as well.
    EXPECT_EQ(write_styles_part(*again, core::default_theme()), bytes);
    EXPECT_EQ(fixtures::xmllint_messages(bytes), "");
}

// What a save writes of each kind of style is all a read keeps: a
// character style's paragraph formatting and a numbering style's formatting
// beside its list are dropped, so the style reads back as it was read.
TEST(StylesPartRoundTrip, FormattingAKindCannotCarryIsDropped) {
    ImportWarnings warnings;
    const auto sheet = read(
        R"(<w:style w:type="character" w:styleId="C"><w:name w:val="C"/>)"
        R"(<w:pPr><w:keepNext/></w:pPr><w:rPr><w:b/></w:rPr></w:style>)"
        R"(<w:style w:type="numbering" w:styleId="N"><w:name w:val="N"/>)"
        R"(<w:pPr><w:numPr><w:numId w:val="3"/></w:numPr><w:keepNext/></w:pPr><w:rPr><w:b/></w:rPr></w:style>)"
        R"(<w:style w:type="character" w:styleId="Plain"><w:name w:val="Plain"/><w:pPr/></w:style>)",
        warnings);
    // The style Plain has an empty w:pPr and gives no warning: only formatting that is really lost
    // is reported.
    EXPECT_EQ(warning_texts(warnings), (std::vector<std::string>{
                                           "/word/styles.xml (style C): w:pPr dropped",
                                           "/word/styles.xml (style N): w:pPr dropped",
                                           "/word/styles.xml (style N): w:rPr dropped",
                                       }));
    ASSERT_EQ(sheet.styles.size(), 3u);
    EXPECT_EQ(sheet.styles[0].paragraph, model::ParagraphProperties{});
    EXPECT_TRUE(sheet.styles[0].run.bold);
    ASSERT_TRUE(sheet.styles[1].paragraph.numbering);
    // The w:keepNext sits in the same w:pPr as the list reference, so the reader has to keep one
    // and clear the other.
    EXPECT_FALSE(sheet.styles[1].paragraph.keepNext);
    EXPECT_EQ(sheet.styles[1].run, model::RunProperties{});
    // A separate collector, since the first one already holds the three messages of the original
    // read.
    ImportWarnings again_warnings;
    const auto again =
        read_styles_part(write_styles_part(sheet, core::default_theme()), part, again_warnings);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, sheet);
}

} // namespace
} // namespace fennory::docx
