/*
 * Pins both directions of the w:pPr codec. Reading takes an XML fragment through
 * read_paragraph_properties to a ParagraphProperties, plus warnings that begin with the context
 * passed in; writing goes through write_paragraph_properties and is compared byte for byte. The
 * two tables fix which values are capped, approximated, reported or silently ignored. The
 * round-trip test then joins the halves by reading written properties back without a warning.
 */
#include "codec_fixtures.hpp"
#include "codecs/paragraph_properties.hpp"

#include <gtest/gtest.h>

namespace fennory::docx {
namespace {

using fixtures::parse_fragment;
using fixtures::warning_texts;
using fixtures::written;
using model::ParagraphAlignment;
using model::ParagraphProperties;
using model::TabKind;
using model::TabLeader;
using model::TabStop;

// The context "paragraph" is the prefix that all expected warnings in the table below carry.
ParagraphProperties read(const std::string& children, ImportWarnings& warnings) {
    return read_paragraph_properties(parse_fragment("<w:pPr>" + children + "</w:pPr>"), "paragraph",
                                     warnings);
}

// On/off elements do not treat junk alike: w:val="x" turns keepNext on but leaves
// suppressAutoHyphens unset. A repeated element replaces the earlier one even when it carries
// nothing, so a w:pStyle without w:val clears the style "A" set before it.
TEST(ParagraphPropertiesRead, ChildrenToMembers) {
    const struct {
        const char* name;
        // Element order matters to the alignment cases. In "bidi mirrors start" the w:jc comes
        // before the w:bidi that turns start into right, and in "own alignment wins" the frame
        // comes before the w:jc that overrules it. The reader can therefore settle the alignment
        // only after it has seen all children. A frame's w:xAlign counts only where the paragraph
        // has no alignment of its own.
        const char* xml;
        // Values out of range are capped, not dropped: list level 12 becomes 8 and outline level
        // 12 becomes 9. Tabs come out sorted with one per position, the last winning, so the
        // decimal tab at 900 replaces the right one, and a tab without w:pos disappears. A line of
        // 360 is 360 / 240 = 1.5 lines. Border w:sz counts eighths of a point, so 8 is one point,
        // or a width of 20 twips.
        ParagraphProperties props;
        // Equal warnings merge, so the two automatic spacing attributes appear once with "(x2)".
        // An empty list matters as much as a filled one: the w:snapToGrid, w:pPrChange and
        // w:sectPr elements are ignored silently, as is an unknown tab leader. A container whose
        // content is all dropped leaves its member unset, as with borders holding only w:bar or
        // mark properties holding only w:lang.
        std::vector<std::string> warnings;
    } cases[] = {
        {"style", R"(<w:pStyle w:val="Heading1"/>)", {.style = "Heading1"}, {}},
        {"style without val", R"(<w:pStyle w:val="A"/><w:pStyle/>)", {}, {}},
        {"keepNext junk is on", R"(<w:keepNext w:val="x"/>)", {.keepNext = true}, {}},
        {"keepNext off", R"(<w:keepNext w:val="off"/>)", {.keepNext = false}, {}},
        {"suppressAutoHyphens junk unset", R"(<w:suppressAutoHyphens w:val="x"/>)", {}, {}},
        {"toggles",
         "<w:keepLines/><w:widowControl w:val=\"0\"/><w:suppressLineNumbers/>"
         "<w:pageBreakBefore/><w:contextualSpacing/><w:suppressAutoHyphens/>",
         {.keepLines = true,
          .widowControl = false,
          .suppressLineNumbers = true,
          .suppressAutoHyphens = true,
          .pageBreakBefore = true,
          .contextualSpacing = true},
         {}},
        {"jc without val", "<w:jc/>", {}, {}},
        {"jc both", R"(<w:jc w:val="both"/>)", {.alignment = ParagraphAlignment::justify}, {}},
        {"jc end", R"(<w:jc w:val="end"/>)", {.alignment = ParagraphAlignment::right}, {}},
        {"jc kashida",
         R"(<w:jc w:val="lowKashida"/>)",
         {.alignment = ParagraphAlignment::justify},
         {"paragraph: alignment lowKashida read as justify"}},
        {"jc dropped", R"(<w:jc w:val="justify"/>)", {}, {"paragraph: alignment justify dropped"}},
        {"bidi mirrors start",
         R"(<w:jc w:val="start"/><w:bidi/>)",
         {.alignment = ParagraphAlignment::right},
         {"paragraph: right-to-left paragraph direction dropped"}},
        {"bidi off silent",
         R"(<w:bidi w:val="0"/><w:jc w:val="left"/>)",
         {.alignment = ParagraphAlignment::left},
         {}},
        {"centred frame keeps its place",
         R"(<w:framePr w:wrap="around" w:hAnchor="margin" w:xAlign="center" w:y="1"/>)",
         {.alignment = ParagraphAlignment::center},
         {"paragraph: paragraph property w:framePr dropped"}},
        {"right frame in a right-to-left paragraph stays right",
         R"(<w:bidi w:val="0"/><w:framePr w:xAlign="right"/>)",
         {.alignment = ParagraphAlignment::right},
         {"paragraph: paragraph property w:framePr dropped"}},
        {"own alignment wins over the frame's",
         R"(<w:framePr w:xAlign="center"/><w:jc w:val="left"/>)",
         {.alignment = ParagraphAlignment::left},
         {"paragraph: paragraph property w:framePr dropped"}},
        {"frame placed by offset",
         R"(<w:framePr w:x="300"/>)",
         {},
         {"paragraph: paragraph property w:framePr dropped"}},
        {"numPr capped",
         R"(<w:numPr><w:ilvl w:val="12"/><w:numId w:val="3"/></w:numPr>)",
         {.numbering = model::NumberingRef{.numId = 3, .level = 8}},
         {}},
        {"numPr without numId", R"(<w:numPr><w:ilvl w:val="1"/></w:numPr>)", {}, {}},
        {"numPr tracked",
         R"(<w:numPr><w:numId w:val="2"/><w:ins w:id="1"/></w:numPr>)",
         {.numbering = model::NumberingRef{.numId = 2, .level = 0}},
         {"paragraph: numbering change tracking dropped"}},
        {"outline capped", R"(<w:outlineLvl w:val="12"/>)", {.outlineLevel = 9}, {}},
        {"tabs sorted one per position",
         R"(<w:tabs><w:tab w:val="right" w:pos="900"/><w:tab w:val="center" w:pos="300"/>)"
         R"(<w:tab w:val="decimal" w:pos="900" w:leader="dot"/><w:tab w:val="left"/><w:x/></w:tabs>)",
         {.tabs = {TabStop{.pos = 300, .kind = TabKind::center},
                   TabStop{.pos = 900, .kind = TabKind::decimal, .leader = TabLeader::dot}}},
         {}},
        {"tab kinds and leaders approximated",
         R"(<w:tabs><w:tab w:val="num" w:pos="10" w:leader="heavy"/>)"
         R"(<w:tab w:val="clear" w:pos="20" w:leader="middleDot"/>)"
         R"(<w:tab w:val="end" w:pos="30" w:leader="nonsense"/></w:tabs>)",
         {.tabs = {TabStop{.pos = 10, .kind = TabKind::left, .leader = TabLeader::underscore},
                   TabStop{.pos = 20, .kind = TabKind::clear, .leader = TabLeader::dot},
                   TabStop{.pos = 30, .kind = TabKind::right}}},
         {"paragraph: tab stop kind num read as left",
          "paragraph: heavy tab leader read as underscore",
          "paragraph: middle-dot tab leader read as dots"}},
        {"spacing multiple",
         R"(<w:spacing w:line="360"/>)",
         {.spacing = model::Spacing{.line = model::LineMultiple{1.5}}},
         {}},
        {"spacing exact and before after",
         R"(<w:spacing w:before="120" w:after="1cm" w:line="240" w:lineRule="exact"/>)",
         {.spacing = model::Spacing{.before = 120, .after = 567, .line = model::LineExact{240}}},
         {}},
        {"spacing auto and lines",
         R"(<w:spacing w:beforeAutospacing="1" w:afterAutospacing="on" w:beforeLines="100"/>)",
         {},
         {"paragraph: automatic paragraph spacing dropped (x2)",
          "paragraph: paragraph spacing in lines dropped"}},
        {"indent hanging wins",
         R"(<w:ind w:hanging="360" w:firstLine="720"/>)",
         {.indent = model::Indent{.hanging = 360}},
         {}},
        {"indent start end",
         R"(<w:ind w:start="720" w:end="10"/>)",
         {.indent = model::Indent{.left = 720, .right = 10}},
         {}},
        {"indent chars",
         R"(<w:ind w:leftChars="200" w:left="400"/>)",
         {.indent = model::Indent{.left = 400}},
         {"paragraph: indentation in characters dropped"}},
        {"shading auto", R"(<w:shd w:val="clear" w:fill="auto"/>)", {}, {}},
        {"shading",
         R"(<w:shd w:val="clear" w:fill="00FF00"/>)",
         {.shading = model::Rgb{0, 0xFF, 0}},
         {}},
        {"bar border only",
         R"(<w:pBdr><w:bar w:val="single"/></w:pBdr>)",
         {},
         {"paragraph: paragraph border w:bar dropped"}},
        {"borders",
         R"(<w:pBdr><w:start w:val="dotted" w:sz="8"/><w:between/></w:pBdr>)",
         {.borders =
              model::ParagraphBorders{
                  .left = model::BorderSide{.style = model::BorderStyle::dotted, .width = 20},
                  .between = model::BorderSide{}}},
         {}},
        {"mark run properties",
         R"(<w:rPr><w:b/><w:foo/></w:rPr>)",
         {.runDefaults = model::RunProperties{.bold = true}},
         {"paragraph: run property w:foo dropped"}},
        {"empty mark run properties", R"(<w:rPr><w:lang w:val="de"/></w:rPr>)", {}, {}},
        {"ignored and dropped",
         R"(<w:sectPr/><w:snapToGrid/><w:pPrChange/><w:framePr/><w:textDirection/>)",
         {},
         {"paragraph: paragraph property w:framePr dropped",
          "paragraph: paragraph property w:textDirection dropped"}},
    };
    for (const auto& c : cases) {
        // A new collector for each case, since many cases produce the same w:framePr text and a
        // shared one would merge them and raise the count.
        ImportWarnings warnings;
        EXPECT_EQ(read(c.xml, warnings), c.props) << c.name;
        EXPECT_EQ(warning_texts(warnings), c.warnings) << c.name;
    }
}

// The same w:leftChars that makes a paragraph warn is passed over here, because read_level_indent
// is given no collector to report to. The twips value in w:left is still used.
TEST(ParagraphPropertiesRead, LevelIndentNeverWarns) {
    const auto indent =
        read_level_indent(parse_fragment(R"(<w:ind w:leftChars="1" w:left="720"/>)"));
    EXPECT_EQ(indent, (model::Indent{.left = 720}));
}

// The section argument is ready-made XML that goes into w:pPr unchanged as its last child, after
// w:rPr. Leaving it out means no w:sectPr at all.
std::string write(const ParagraphProperties& props, std::optional<std::string_view> section = {}) {
    return written([&](ooxml::XmlWriter& w) {
        write_paragraph_properties(w, props, core::default_theme_colors(), section);
    });
}

// A w:pPr is written only when something goes inside it, so an empty Spacing or empty
// RunProperties gives an empty string even though the optional itself is set. A sectionEnd member
// alone writes nothing either: only the section fragment puts a w:sectPr into the output.
TEST(ParagraphPropertiesWrite, ExactBytes) {
    const struct {
        const char* name;
        // Twips are limited to plus or minus 2147483647, so INT32_MIN moves up by one; the measure
        // parser refuses -2147483648, and the value would be lost on reading. The huge line
        // multiples need the limit before any conversion to an integer: 1e308 * 240 is infinite in
        // a double, and converting that is undefined. An ordinary multiple is just scaled, 1.15 *
        // 240 = 276.
        ParagraphProperties props;
        std::optional<std::string_view> section;
        // The children follow the fixed sequence of the WordprocessingML schema, not the order of
        // the struct's members: shading precedes tabs, and alignment comes after spacing and
        // indent. A new member has to be written at its schema position, not appended. Outline
        // level 12 is capped at 9 on this side too, a border width of 10 becomes w:sz 4, and a
        // hanging indent suppresses firstLine, matching the reader, where hanging wins.
        std::string xml;
    } cases[] = {
        {"empty", {}, {}, ""},
        {"only section end", {.sectionEnd = 4}, {}, ""},
        {"only empty mark properties", {.runDefaults = model::RunProperties{}}, {}, ""},
        {"fragment alone", {.sectionEnd = 4}, "<w:sectPr/>", "<w:pPr><w:sectPr/></w:pPr>"},
        {"keepNext off", {.keepNext = false}, {}, R"(<w:pPr><w:keepNext w:val="0"/></w:pPr>)"},
        {"line 1.15",
         {.spacing = model::Spacing{.line = model::LineMultiple{1.15}}},
         {},
         R"(<w:pPr><w:spacing w:line="276" w:lineRule="auto"/></w:pPr>)"},
        // What a reader takes back: twips of a magnitude up to 2^31 - 1.
        {"line huge saturates",
         {.spacing = model::Spacing{.line = model::LineMultiple{1e308}}},
         {},
         R"(<w:pPr><w:spacing w:line="2147483647" w:lineRule="auto"/></w:pPr>)"},
        {"line hugely negative saturates",
         {.spacing = model::Spacing{.line = model::LineMultiple{-1e308}}},
         {},
         R"(<w:pPr><w:spacing w:line="-2147483647" w:lineRule="auto"/></w:pPr>)"},
        {"the lowest 32-bit twips",
         {.indent = model::Indent{.left = INT32_MIN, .right = INT32_MIN, .firstLine = INT32_MIN},
          .spacing = model::Spacing{.before = INT32_MIN,
                                    .after = INT32_MIN,
                                    .line = model::LineExact{INT32_MIN}}},
         {},
         R"(<w:pPr><w:spacing w:before="-2147483647" w:after="-2147483647" )"
         R"(w:line="-2147483647" w:lineRule="exact"/><w:ind w:left="-2147483647" )"
         R"(w:right="-2147483647" w:firstLine="-2147483647"/></w:pPr>)"},
        {"the lowest hanging and at-least",
         {.indent = model::Indent{.hanging = INT32_MIN},
          .spacing = model::Spacing{.line = model::LineAtLeast{INT32_MIN}}},
         {},
         R"(<w:pPr><w:spacing w:line="-2147483647" w:lineRule="atLeast"/>)"
         R"(<w:ind w:hanging="-2147483647"/></w:pPr>)"},
        {"empty spacing", {.spacing = model::Spacing{}}, {}, ""},
        {"hanging hides firstLine",
         {.indent = model::Indent{.left = 10, .firstLine = 5, .hanging = 7}},
         {},
         R"(<w:pPr><w:ind w:left="10" w:hanging="7"/></w:pPr>)"},
        {"every member in order",
         {.style = "S",
          .alignment = ParagraphAlignment::justify,
          .indent = model::Indent{.right = -5, .firstLine = 100},
          .spacing = model::Spacing{.before = 1, .after = 2, .line = model::LineAtLeast{300}},
          .numbering = model::NumberingRef{.numId = 7, .level = 2},
          .keepNext = true,
          .keepLines = true,
          .widowControl = false,
          .suppressLineNumbers = true,
          .suppressAutoHyphens = true,
          .pageBreakBefore = true,
          .contextualSpacing = true,
          .outlineLevel = 12,
          .borders = model::ParagraphBorders{.between = model::BorderSide{.width = 10}},
          .shading = model::Rgb{0xAA, 0xBB, 0xCC},
          .tabs = {TabStop{.pos = 50, .kind = TabKind::bar, .leader = TabLeader::hyphen}},
          .runDefaults = model::RunProperties{.italic = true},
          .sectionEnd = 1},
         "<w:sectPr/>",
         R"(<w:pPr><w:pStyle w:val="S"/><w:keepNext/><w:keepLines/><w:pageBreakBefore/>)"
         R"(<w:widowControl w:val="0"/><w:numPr><w:ilvl w:val="2"/><w:numId w:val="7"/></w:numPr>)"
         R"(<w:suppressLineNumbers/><w:pBdr><w:between w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:pBdr>)"
         R"(<w:shd w:val="clear" w:color="auto" w:fill="AABBCC"/>)"
         R"(<w:tabs><w:tab w:val="bar" w:leader="hyphen" w:pos="50"/></w:tabs><w:suppressAutoHyphens/>)"
         R"(<w:spacing w:before="1" w:after="2" w:line="300" w:lineRule="atLeast"/>)"
         R"(<w:ind w:right="-5" w:firstLine="100"/><w:contextualSpacing/><w:jc w:val="both"/>)"
         R"(<w:outlineLvl w:val="9"/><w:rPr><w:i/><w:iCs/></w:rPr><w:sectPr/></w:pPr>)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write(c.props, c.section), c.xml) << c.name;
}

// Only values that survive exactly belong here. 259.0 / 240.0 is written as 259 and divided by 240
// again on reading, which gives the same double, while a multiple such as 1.001 would be rounded
// to 240 and come back as 1.0. The tabs are already in ascending order because the reader sorts
// them, and sectionEnd is left unset because write does not store it.
TEST(ParagraphPropertiesRoundTrip, ReadOfWrittenEqualsOriginal) {
    const ParagraphProperties cases[] = {
        {.style = "Title", .alignment = ParagraphAlignment::center},
        {.indent = model::Indent{.left = 1440, .hanging = 360},
         .numbering = model::NumberingRef{.numId = 1, .level = 0}},
        {.spacing = model::Spacing{.after = 160, .line = model::LineMultiple{259.0 / 240.0}}},
        {.keepNext = false, .outlineLevel = 0, .shading = model::Rgb{1, 1, 1}},
        {.borders =
             model::ParagraphBorders{
                 .top =
                     model::BorderSide{.style = model::BorderStyle::thick, .width = 30, .space = 1},
                 .right = model::BorderSide{}},
         .tabs = {TabStop{.pos = -20}, TabStop{.pos = 9000, .kind = TabKind::clear}},
         .runDefaults = model::RunProperties{.size = 2400}},
    };
    for (const ParagraphProperties& props : cases) {
        // Each case has to write something: empty properties give an empty string, which has no
        // root element to parse.
        const std::string xml = write(props);
        ImportWarnings warnings;
        EXPECT_EQ(read_paragraph_properties(parse_fragment(xml), "p", warnings), props) << xml;
        // The writer must not emit anything its own reader would report, or reopening a saved file
        // would warn about content that was never lost.
        EXPECT_EQ(warnings.size(), 0u) << xml;
    }
}

} // namespace
} // namespace fennory::docx
