/*
 * Colors, fonts and the property records for runs, paragraphs, tables, rows and cells are read
 * from JSON and compared with the written form or the exact error. Most tables run through
 * check_json_cases, which tries each row on direct text and on a buffered value. Two tests instead
 * build a record in C++ and compare the whole output, which fixes the order of members. Small
 * parts such as colors, indents and borders are tested apart from the larger records that contain
 * them.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// Auto takes no value, rgb takes a hex string, and theme takes a map in which both slot and tint
// are required. A theme payload as an array is refused, though the outer pair of kind and value
// may be one.
TEST(ColorJson, ReadsEveryKindAndWritesItBack) {
    // Hex input may start with "#" and use either case, but the output is six uppercase digits
    // without it. With eight digits the first two are dropped, so 80FF8000 becomes FF8000. The
    // length in an error leaves out the "#", which is why "#" alone counts as 0, while the quoted
    // text keeps it. The number 1e400 already fails while the buffered value is being built, hence
    // the "parse: " row with its position. As a buffered tag, 1 selects rgb, the second kind.
    const JsonCase cases[] = {
        {R"({"kind":"auto"})", R"({"kind":"auto"})"},
        {R"({"kind":"auto","value":null})", R"({"kind":"auto"})"},
        {R"(["auto",null])", R"({"kind":"auto"})"},
        {R"(["auto"])",
         "invalid length 1, expected adjacently tagged enum Color at line 1 column 8"},
        {R"({"kind":"auto","value":""})",
         "invalid type: string \"\", expected unit variant Color::Auto at line 1 column 25"},
        {R"({"kind":"rgb","value":"#ff8000"})", R"({"kind":"rgb","value":"FF8000"})"},
        {R"({"value":"80FF8000","kind":"rgb"})", R"({"kind":"rgb","value":"FF8000"})"},
        {R"({"kind":"rgb","value":"FFF"})",
         "invalid hex color length 3 in \"FFF\": expected 6 or 8 hex digits at line 1 column 27"},
        {R"({"kind":"rgb","value":"#"})",
         "invalid hex color length 0 in \"#\": expected 6 or 8 hex digits at line 1 column 25"},
        {R"({"kind":"rgb","value":"#GG0000"})",
         "invalid character in hex color \"#GG0000\" at line 1 column 31"},
        {R"({"kind":"rgb","value":7})",
         "invalid type: integer `7`, expected a string at line 1 column 23"},
        {R"({"kind":"rgb"})", "missing field `value` at line 1 column 14"},
        {R"({"kind":"theme","value":{"slot":"accent1","tint":-0.25}})",
         R"({"kind":"theme","value":{"slot":"accent1","tint":-0.25}})"},
        {R"({"kind":"theme","value":{"tint":0,"slot":"followedHyperlink","x":[1]}})",
         R"({"kind":"theme","value":{"slot":"followedHyperlink","tint":0.0}})"},
        {R"({"kind":"theme","value":{"tint":2.5}})", "missing field `slot` at line 1 column 36"},
        {R"({"kind":"theme","value":{"slot":"dark1"}})",
         "missing field `tint` at line 1 column 40"},
        {R"({"kind":"theme","value":["dark1",0]})",
         "invalid type: sequence, expected struct variant Color::Theme at line 1 column 24"},
        {R"({"kind":"theme","value":{"slot":"text1","tint":0}})",
         "unknown variant `text1`, expected one of `dark1`, `light1`, `dark2`, `light2`, "
         "`accent1`, `accent2`, `accent3`, `accent4`, `accent5`, `accent6`, `hyperlink`, "
         "`followedHyperlink` at line 1 column 39"},
        {R"({"kind":"theme","value":{"slot":"dark1","tint":1e400}})",
         "number out of range at line 1 column 52",
         "parse: number out of range at line 1 column 52"},
        {R"({"kind":"cmyk"})",
         "unknown variant `cmyk`, expected one of `auto`, `rgb`, `theme` at line 1 column 14"},
        {R"("auto")",
         "invalid type: string \"auto\", expected adjacently tagged enum Color at line 1 column 6"},
        {R"([1,"FF0000"])",
         "invalid type: integer `1`, expected variant identifier at line 1 column 2",
         R"({"kind":"rgb","value":"FF0000"})"},
    };
    check_json_cases<Color>(cases);
}

// A named font may be empty and is still written, since the value is required for both kinds.
TEST(FontFaceJson, ReadsNamedAndThemeFonts) {
    // A theme font name may also be given as a map with one key and a null, and comes back as the
    // plain string.
    const JsonCase cases[] = {
        {R"({"kind":"named","value":""})", R"({"kind":"named","value":""})"},
        {R"(["theme","minorComplexScript"])", R"({"kind":"theme","value":"minorComplexScript"})"},
        {R"({"kind":"named"})", "missing field `value` at line 1 column 16"},
        {R"({"kind":"theme","value":"minorHAnsi"})",
         "unknown variant `minorHAnsi`, expected one of `majorLatin`, `minorLatin`, "
         "`majorEastAsian`, `minorEastAsian`, `majorComplexScript`, `minorComplexScript` at line "
         "1 column 36"},
        {R"({"kind":"theme","value":{"majorLatin":null}})",
         R"({"kind":"theme","value":"majorLatin"})"},
    };
    check_json_cases<FontFace>(cases);
}

// Absent and false are different states here: false is written back, while null reads as absent
// and leaves nothing. This lets "bold off" be told from "bold not stated".
TEST(RunPropertiesJson, EveryMemberOptionalInBothForms) {
    // A repeated key is refused even if the first was null; the error stands at the end of the
    // second key, column 19. The long arrays pin positions: 21 nulls put true in rtl, and 22 put
    // 1400 in complexScriptSize, the last of 23 members. A 24th element is too many, and the text
    // path reports it where it begins, at 1 + 23 * 5 + 1 = 117. The integer widths differ by
    // member: 65536 is too large for scale, a u16, but would fit the u32 of size.
    const JsonCase cases[] = {
        {"{}", "{}"},
        {"[]", "{}"},
        {R"({"bold":false})", R"({"bold":false})"},
        {R"({"bold":null})", "{}"},
        {R"({"bold":null,"bold":true})", "duplicate field `bold` at line 1 column 19"},
        {"[null,1100,true]", R"({"size":1100,"bold":true})"},
        {R"({"Bold":true,"x":{"y":[1,{}]}})", "{}"},
        {R"({"size":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 10"},
        {R"({"size":11.5})",
         "invalid type: floating point `11.5`, expected u32 at line 1 column 12"},
        {R"({"scale":65536})", "invalid value: integer `65536`, expected u16 at line 1 column 14"},
        {R"({"charSpacing":2147483648})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 25"},
        {R"({"charSpacing":-20,"position":-6})", R"({"charSpacing":-20,"position":-6})"},
        {R"({"underline":"Single"})",
         "unknown variant `Single`, expected one of `none`, `single`, `double`, `dotted`, "
         "`dashed`, `wavy`, `words` at line 1 column 21"},
        {R"({"underline":"double","verticalAlign":{"subscript":null}})",
         R"({"underline":"double","verticalAlign":"subscript"})"},
        {R"({"verticalAlign":"top"})",
         "unknown variant `top`, expected one of `baseline`, `superscript`, `subscript` at line "
         "1 column 22"},
        {"[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,"
         "null,null,null,null,true]",
         R"({"rtl":true})"},
        {"[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,"
         "null,null,null,null,null,1400]",
         R"({"complexScriptSize":1400})"},
        {"[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,"
         "null,null,null,null,null,null,1]",
         "trailing characters at line 1 column 117",
         "invalid length 24, expected 23 elements in sequence"},
        {"true", "invalid type: boolean `true`, expected struct RunProperties at line 1 column 4"},
    };
    check_json_cases<RunProperties>(cases);
}

// All 23 members are set, so a member that is lost, renamed or moved in the output breaks the
// comparison.
TEST(RunPropertiesJson, GoldenFullRecord) {
    // Some flags are false on purpose, to show that the writer keeps them. Designated initializers
    // must follow the order of declaration, so this list also shows that members are written in
    // that order.
    const RunProperties props{
        .font = NamedFont{"Calibri"},
        .size = 1100,
        .bold = true,
        .italic = false,
        .underline = UnderlineStyle::double_,
        .strike = false,
        .color = Rgb{0x12, 0xAB, 0x00},
        .highlight = ThemeColor{.slot = ThemeColorSlot::accent2, .tint = 0.5},
        .verticalAlign = RunVerticalAlign::superscript,
        .smallCaps = true,
        .allCaps = false,
        .doubleStrike = true,
        .charSpacing = -20,
        .scale = 150,
        .kerning = 24,
        .position = -6,
        .outline = true,
        .shadow = false,
        .emboss = true,
        .imprint = false,
        .hidden = true,
        .rtl = false,
        .complexScriptSize = 1400,
    };
    // The zero byte of the color must come out as two digits, 12AB00. The enumerator double_ has
    // an underscore because double is a keyword, and its JSON name has none.
    EXPECT_EQ(
        json::write_json(props),
        R"({"font":{"kind":"named","value":"Calibri"},"size":1100,"bold":true,"italic":false,)"
        R"("underline":"double","strike":false,"color":{"kind":"rgb","value":"12AB00"},)"
        R"("highlight":{"kind":"theme","value":{"slot":"accent2","tint":0.5}},)"
        R"("verticalAlign":"superscript","smallCaps":true,"allCaps":false,)"
        R"("doubleStrike":true,"charSpacing":-20,"scale":150,"kerning":24,"position":-6,)"
        R"("outline":true,"shadow":false,"emboss":true,"imprint":false,"hidden":true,)"
        R"("rtl":false,"complexScriptSize":1400})");
}

// The parts differ in what may be missing: all of an indent is optional, a list reference needs
// both members, and a tab needs its position and kind.
TEST(ParagraphPartsJson, IndentSpacingListReferenceAndTabs) {
    // The array [1,null,3] skips right and sets firstLine. The lowest i32 is accepted and one
    // above the highest is refused. A fifth element is trailing text to one path and a wrong count
    // to the other.
    const JsonCase indents[] = {
        {"[]", "{}"},
        {R"({"left":null,"right":null,"firstLine":null,"hanging":null})", "{}"},
        {"[1,null,3]", R"({"left":1,"firstLine":3})"},
        {R"({"left":2147483648})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 18"},
        {R"({"left":1.0})", "invalid type: floating point `1.0`, expected i32 at line 1 column 11"},
        {R"({"left":-2147483648})", R"({"left":-2147483648})"},
        {"[1,2,3,4,5]", "trailing characters at line 1 column 10",
         "invalid length 5, expected 4 elements in sequence"},
    };
    check_json_cases<Indent>(indents);

    // A multiple is a floating point number and is written as 1.0 even if read as 1, while exact
    // and atLeast stay integers. A number as the tag is refused in text, but in a buffered value 1
    // means exact. There are three kinds, so index 3 is out of range on the buffered path as well.
    // A before of 0 is kept as a stated value.
    const JsonCase spacings[] = {
        {R"({"line":{"kind":"multiple","value":1}})",
         R"({"line":{"kind":"multiple","value":1.0}})"},
        {R"({"line":["exact",240]})", R"({"line":{"kind":"exact","value":240}})"},
        {R"({"line":[1,240]})",
         "invalid type: integer `1`, expected variant identifier at line 1 column 10",
         R"({"line":{"kind":"exact","value":240}})"},
        {R"({"line":[3,240]})",
         "invalid type: integer `3`, expected variant identifier at line 1 column 10",
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"({"line":[]})",
         "invalid length 0, expected adjacently tagged enum LineSpacing at line 1 column 10"},
        {R"({"line":{"kind":"multiple","value":"1"}})",
         "invalid type: string \"1\", expected f64 at line 1 column 38"},
        {R"({"before":0,"after":-1,"line":{"value":12,"kind":"atLeast"}})",
         R"({"before":0,"after":-1,"line":{"kind":"atLeast","value":12}})"},
    };
    check_json_cases<Spacing>(spacings);

    // The level is a u8, so 255 passes and 256 does not.
    const JsonCase refs[] = {
        {"[7,255]", R"({"numId":7,"level":255})"},
        {"[]", "invalid length 0, expected struct NumberingRef with 2 elements at line 1 column 2"},
        {"[7]",
         "invalid length 1, expected struct NumberingRef with 2 elements at line 1 column 3"},
        {R"({"level":1})", "missing field `numId` at line 1 column 11"},
        {R"({"numId":1,"level":256})",
         "invalid value: integer `256`, expected u8 at line 1 column 22"},
    };
    check_json_cases<NumberingRef>(refs);

    // A leader of none is the default and is left out. The position may be negative, and in the
    // array form it comes first, so "[720]" is missing its kind at index 1.
    const JsonCase tabs[] = {
        {R"({"pos":720,"kind":"left"})", R"({"pos":720,"kind":"left"})"},
        {R"({"pos":720,"kind":"left","leader":"none"})", R"({"pos":720,"kind":"left"})"},
        {R"([-10,"decimal","dot"])", R"({"pos":-10,"kind":"decimal","leader":"dot"})"},
        {"[720]", "invalid length 1, expected struct TabStop with 3 elements at line 1 column 5"},
        {R"({"kind":"bar"})", "missing field `pos` at line 1 column 14"},
        {R"({"pos":1,"kind":"Left"})",
         "unknown variant `Left`, expected one of `left`, `center`, `right`, `decimal`, `bar`, "
         "`clear` at line 1 column 22"},
    };
    check_json_cases<TabStop>(tabs);
}

// The array form depends on the declared order of sides, and paragraph and table borders do not
// share one. The same input must therefore land on different sides.
TEST(BordersJson, SideOrdersDifferPerRecord) {
    // Style, width and color are required, and space is optional, so a space of 0 is written and a
    // missing one is not. Width is signed and accepts -1, while space is a u8 and refuses both -1
    // and 256.
    const JsonCase sides[] = {
        {R"(["single",4,{"kind":"auto"}])",
         R"({"style":"single","width":4,"color":{"kind":"auto"}})"},
        {R"(["single",4])",
         "invalid length 2, expected struct BorderSide with 4 elements at line 1 column 12"},
        {R"({"style":"none","width":-1,"color":["auto",null],"space":200})",
         R"({"style":"none","width":-1,"color":{"kind":"auto"},"space":200})"},
        {R"({"style":"double","width":0,"color":{"kind":"auto"},"space":0})",
         R"({"style":"double","width":0,"color":{"kind":"auto"},"space":0})"},
        {R"({"width":1,"color":{"kind":"auto"}})", "missing field `style` at line 1 column 35"},
        {R"({"style":"single","color":{"kind":"auto"}})",
         "missing field `width` at line 1 column 42"},
        {R"({"style":"single","width":1,"color":{"kind":"auto"},"space":256})",
         "invalid value: integer `256`, expected u8 at line 1 column 63"},
        {R"({"style":"single","width":1,"color":{"kind":"auto"},"space":-1})",
         "invalid value: integer `-1`, expected u8 at line 1 column 62"},
    };
    check_json_cases<BorderSide>(sides);

    // One border in the third place of an array, after two nulls, serves as input for both records
    // below.
    constexpr std::string_view side = R"(["single",8,{"kind":"auto"}])";
    // The view is turned into a string first because a string_view cannot be joined with + to a
    // literal here.
    const std::string three = "[null,null," + std::string(side) + "]";
    const std::string written = R"({"style":"single","width":8,"color":{"kind":"auto"}})";
    const auto paragraph = json::read_json<ParagraphBorders>(three);
    // The result is dereferenced on the next line, so a failed read has to end the test here, with
    // its error text shown.
    ASSERT_TRUE(paragraph) << paragraph.error().text();
    // For a paragraph the third side is left.
    EXPECT_EQ(json::write_json(*paragraph), R"({"left":)" + written + "}");
    const auto table = json::read_json<TableBorders>(three);
    ASSERT_TRUE(table) << table.error().text();
    // For a table the third side is bottom, because left comes second.
    EXPECT_EQ(json::write_json(*table), R"({"bottom":)" + written + "}");
    const auto margins = json::read_json<CellMargins>("[1,2,3,4]");
    ASSERT_TRUE(margins);
    // Margins run top, left, bottom, right. The extra parentheses keep the commas inside the
    // braces from being taken as separators between macro arguments.
    EXPECT_EQ(*margins, (CellMargins{.top = 1, .left = 2, .bottom = 3, .right = 4}));
    // Sides that were never set are absent from the output and not written as 0.
    EXPECT_EQ(json::write_json(CellMargins{.top = 100, .right = 50}), R"({"top":100,"right":50})");

    // Null is accepted for a side and reads as no border. Five nulls would pass; the sixth begins
    // at column 27 and is one too many.
    const JsonCase paragraph_cases[] = {
        {"{}", "{}"},
        {R"({"top":null})", "{}"},
        {"[null,null,null,null,null,null]", "trailing characters at line 1 column 27",
         "invalid length 6, expected 5 elements in sequence"},
    };
    check_json_cases<ParagraphBorders>(paragraph_cases);
}

// Most members accept null as absent, but tabs is a list and does not: it may be missing or empty,
// and in both cases nothing is written.
TEST(ParagraphPropertiesJson, MembersNullsTabsAndArrays) {
    // The long array has to hold [] in the sixteenth place, since a null there would fail as a
    // tabs value before the count of 18 was exceeded. An outlineLevel or sectionEnd of 0 is kept,
    // as is an empty style. Two alignment rows show the paths apart: with two keys in the map the
    // messages differ, and {"left":{}} is refused in text but accepted from a buffered value.
    const JsonCase cases[] = {
        {"{}", "{}"},
        {"[]", "{}"},
        {R"({"tabs":[]})", "{}"},
        {R"({"tabs":null})", "invalid type: null, expected a sequence at line 1 column 12"},
        {R"({"keepNext":null})", "{}"},
        {R"({"keepNext":false})", R"({"keepNext":false})"},
        {R"({"outlineLevel":0,"sectionEnd":0})", R"({"outlineLevel":0,"sectionEnd":0})"},
        {R"({"outlineLevel":256})",
         "invalid value: integer `256`, expected u8 at line 1 column 19"},
        {R"({"outlineLevel":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 18"},
        {R"({"sectionEnd":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
        {R"({"outlineLevel":0,"keepNext":true,"style":"Heading1"})",
         R"({"style":"Heading1","keepNext":true,"outlineLevel":0})"},
        {R"({"x":{"a":[1,{"b":null}]},"style":""})", R"({"style":""})"},
        {R"(["Normal","center"])", R"({"style":"Normal","alignment":"center"})"},
        {"[null,null,null,null,null,true]", R"({"keepNext":true})"},
        {"[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,[],null,"
         "null,null]",
         "trailing characters at line 1 column 90",
         "invalid length 19, expected 18 elements in sequence"},
        {R"({"alignment":"Left"})",
         "unknown variant `Left`, expected one of `left`, `center`, `right`, `justify` at line 1 "
         "column 19"},
        {R"({"alignment":{"left":null,"right":null}})", "expected value at line 1 column 26",
         "invalid value: map, expected map with a single key"},
        {R"({"alignment":{"left":{}}})", "invalid type: map, expected unit at line 1 column 21",
         R"({"alignment":"left"})"},
        {"7", "invalid type: integer `7`, expected struct ParagraphProperties at line 1 column 1"},
    };
    check_json_cases<ParagraphProperties>(cases);
}

// Of the 18 members 13 are set here, and the output must skip the rest without leaving a null or
// an empty entry.
TEST(ParagraphPropertiesJson, GoldenFullRecord) {
    // The nested records are partly filled too: the indent has no right or firstLine and the
    // spacing has no before, so the output also shows that gaps inside them are left out. The
    // outline level is 0 to show that a zero is written when it was set.
    const ParagraphProperties props{
        .style = "Heading1",
        .alignment = ParagraphAlignment::justify,
        .indent = Indent{.left = 720, .hanging = 360},
        .spacing = Spacing{.after = 120, .line = LineMultiple{1.15}},
        .numbering = NumberingRef{.numId = 3, .level = 1},
        .keepNext = true,
        .widowControl = false,
        .outlineLevel = 0,
        .borders = ParagraphBorders{.between = BorderSide{.style = BorderStyle::dashed,
                                                          .width = 4,
                                                          .color = Rgb{0, 0, 0xFF},
                                                          .space = 1}},
        .shading = AutoColor{},
        .tabs = {TabStop{.pos = 4320, .kind = TabKind::right, .leader = TabLeader::dot}},
        .runDefaults = RunProperties{.bold = true},
        .sectionEnd = 2,
    };
    // Shading is a color without a value, so it is written with its kind alone, while the border
    // color is given in full as 0000FF.
    EXPECT_EQ(json::write_json(props),
              R"({"style":"Heading1","alignment":"justify","indent":{"left":720,"hanging":360},)"
              R"("spacing":{"after":120,"line":{"kind":"multiple","value":1.15}},)"
              R"("numbering":{"numId":3,"level":1},"keepNext":true,"widowControl":false,)"
              R"("outlineLevel":0,"borders":{"between":{"style":"dashed","width":4,)"
              R"("color":{"kind":"rgb","value":"0000FF"},"space":1}},"shading":{"kind":"auto"},)"
              R"("tabs":[{"pos":4320,"kind":"right","leader":"dot"}],"runDefaults":{"bold":true},)"
              R"("sectionEnd":2})");
}

// The three records treat defaults differently: a width is written whatever its value, a position
// writes its numbers even at 0, and table properties leave out what is not set.
TEST(TablePropertiesJson, WidthsLookPositionAndLists) {
    // Auto refuses any value but null, even 0. The pct value is a u16, which puts the limit at
    // 65535, and nothing holds it to 5000. A buffered tag of 1 selects twips, the second of three
    // kinds, and 3 is out of range. The array form needs two elements even for auto, so ["auto"]
    // fails.
    const JsonCase widths[] = {
        {R"({"kind":"auto"})", R"({"kind":"auto"})"},
        {R"({"kind":"auto","value":0})",
         "invalid type: integer `0`, expected unit variant TableWidth::Auto at line 1 column 24"},
        {R"(["twips",1440])", R"({"kind":"twips","value":1440})"},
        {R"([1,1440])", "invalid type: integer `1`, expected variant identifier at line 1 column 2",
         R"({"kind":"twips","value":1440})"},
        {R"([3,0])", "invalid type: integer `3`, expected variant identifier at line 1 column 2",
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"(["auto"])",
         "invalid length 1, expected adjacently tagged enum TableWidth at line 1 column 8"},
        {R"({"kind":"pct","value":5000})", R"({"kind":"pct","value":5000})"},
        {R"({"kind":"pct","value":0})", R"({"kind":"pct","value":0})"},
        {R"({"kind":"pct","value":65535})", R"({"kind":"pct","value":65535})"},
        {R"({"kind":"pct","value":65536})",
         "invalid value: integer `65536`, expected u16 at line 1 column 27"},
        {R"("auto")",
         "invalid type: string \"auto\", expected adjacently tagged enum TableWidth at line 1 "
         "column 6"},
    };
    check_json_cases<TableWidth>(widths);

    // Overlap defaults to true, so only false is written. The four distances, x and y default to 0
    // but are still written, which is why "{}" comes back with six members. Those six refuse null,
    // whereas the anchors and the xSpec and ySpec members take it as absent. In the array form
    // each of x and y is followed by its spec: -5 and null, then 6 and "outside".
    const JsonCase positions[] = {
        {"{}",
         R"({"leftFromText":0,"rightFromText":0,"topFromText":0,"bottomFromText":0,"x":0,"y":0})"},
        {R"({"overlap":false})",
         R"({"leftFromText":0,"rightFromText":0,"topFromText":0,"bottomFromText":0,"x":0,"y":0,"overlap":false})"},
        {R"({"overlap":true,"horzAnchor":null,"xSpec":"inline","vertAnchor":"page"})",
         R"({"leftFromText":0,"rightFromText":0,"topFromText":0,"bottomFromText":0,"vertAnchor":"page","x":0,"xSpec":"inline","y":0})"},
        {R"({"x":null})", "invalid type: null, expected i32 at line 1 column 9"},
        {R"({"overlap":null})", "invalid type: null, expected a boolean at line 1 column 15"},
        {"[1,2,3,4,null,null,-5,null,6,\"outside\",false]",
         R"({"leftFromText":1,"rightFromText":2,"topFromText":3,"bottomFromText":4,"x":-5,"y":6,"ySpec":"outside","overlap":false})"},
        {"[0,0,0,0,null,null,0,null,0,null,true,1]", "trailing characters at line 1 column 39",
         "invalid length 12, expected 11 elements in sequence"},
        {R"({"horzAnchor":"column"})",
         "unknown variant `column`, expected one of `text`, `margin`, `page` at line 1 column 22"},
    };
    check_json_cases<TablePosition>(positions);

    // A look that is present writes all six flags, so {} becomes six times false, while a null
    // look is dropped. The column widths stand second and refuse null, so the row of eleven nulls
    // fails at column 10, before its length matters. With [] in that place the reader gets through
    // ten members and then reports the eleventh element.
    const JsonCase tables[] = {
        {R"({"unknown":1})", "{}"},
        {"[]", "{}"},
        {R"({"colWidths":[]})", "{}"},
        {R"({"colWidths":null})", "invalid type: null, expected a sequence at line 1 column 17"},
        {R"({"colWidths":[1440.5]})",
         "invalid type: floating point `1440.5`, expected i32 at line 1 column 20"},
        {R"([null,[-1,2]])", R"({"colWidths":[-1,2]})"},
        {R"({"look":{}})",
         R"({"look":{"firstRow":false,"lastRow":false,"firstCol":false,"lastCol":false,"bandedRows":false,"bandedCols":false}})"},
        {R"({"look":{"firstRow":null}})",
         "invalid type: null, expected a boolean at line 1 column 24"},
        {R"({"look":null,"indent":-360,"style":""})", R"({"style":"","indent":-360})"},
        {"[null,null,null,null,null,null,null,null,null,null,null]",
         "invalid type: null, expected a sequence at line 1 column 10"},
        {"[null,[],null,null,null,null,null,null,null,null,null]",
         "trailing characters at line 1 column 50",
         "invalid length 11, expected 10 elements in sequence"},
        {R"({"layout":"fixed","alignment":"right","width":{"kind":"pct","value":5000}})",
         R"({"width":{"kind":"pct","value":5000},"alignment":"right","layout":"fixed"})"},
    };
    check_json_cases<TableProperties>(tables);
}

// Row flags and grid counts have plain defaults and refuse null, unlike the optional members of a
// cell.
TEST(RowAndCellPropertiesJson, DefaultsAndOrders) {
    // A height needs both value and rule, so "[240]" stops at index 1.
    const JsonCase heights[] = {
        {R"([240,"atLeast"])", R"({"value":240,"rule":"atLeast"})"},
        {"[240]", "invalid length 1, expected struct RowHeight with 2 elements at line 1 column 5"},
        {"{}", "missing field `value` at line 1 column 2"},
    };
    check_json_cases<RowHeight>(heights);

    // False flags and grid counts of 0 are left out even when stated, so a row cannot tell "not a
    // header" from "nothing said". The array order is height, header, cantSplit, gridBefore,
    // gridAfter. The counts are unsigned and refuse -1, but the value of a height may be negative.
    const JsonCase rows[] = {
        {"{}", "{}"},
        {R"({"header":false,"cantSplit":false})", "{}"},
        {R"({"header":true})", R"({"header":true})"},
        {R"({"header":null})", "invalid type: null, expected a boolean at line 1 column 14"},
        {R"([{"value":-1,"rule":"exact"},false,true])",
         R"({"height":{"value":-1,"rule":"exact"},"cantSplit":true})"},
        {R"({"gridBefore":1,"gridAfter":0})", R"({"gridBefore":1})"},
        {"[null,false,false,2,1]", R"({"gridBefore":2,"gridAfter":1})"},
        {R"({"gridAfter":-1})", "invalid value: integer `-1`, expected u16 at line 1 column 15"},
        {"[null,false,false,0,0,0]", "trailing characters at line 1 column 23",
         "invalid length 6, expected 5 elements in sequence"},
    };
    check_json_cases<RowProperties>(rows);

    // Nulls in front of "center" skip width, shading and borders to reach verticalAlign. The third
    // row nests arrays inside the array: the insideV border is a list of style, width and color,
    // the color is itself a pair, and the margins follow the order top, left, bottom, right.
    const JsonCase cells[] = {
        {R"([null,null,null,"center"])", R"({"verticalAlign":"center"})"},
        {R"({"margins":{"left":10},"width":{"kind":"twips","value":-5}})",
         R"({"width":{"kind":"twips","value":-5},"margins":{"left":10}})"},
        {R"([{"kind":"auto"},{"kind":"rgb","value":"00FF00"},{"insideV":["none",0,["auto",null]]},"bottom",[1,2,3,4]])",
         R"({"width":{"kind":"auto"},"shading":{"kind":"rgb","value":"00FF00"},"borders":{"insideV":{"style":"none","width":0,"color":{"kind":"auto"}}},"verticalAlign":"bottom","margins":{"top":1,"left":2,"bottom":3,"right":4}})"},
        {"[null,null,null,null,null,null]", "trailing characters at line 1 column 27",
         "invalid length 6, expected 5 elements in sequence"},
    };
    check_json_cases<CellProperties>(cells);
}

} // namespace
} // namespace fennory::model
