// Table commands and text separators.

#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Each row names a kind, the members as JSON text, and either the command they decode to or the
// exact error. The check helper puts the kind in front as the tag, so the lengths in the messages
// count members and not the tag: `[9,0,1]` for deleteTableRow is reported as length 3. Members
// left out of an expected command stand at their defaults, which is why `[9,0]` compares equal to
// InsertTableRow{.table = 9}.
TEST(TableCommandDecoding, StructureAndNewIds) {
    // A short array is reported by the position of the first required member it lacks, not by its
    // own size. In insertTable, after and parent come before rows and may be left out, so `[]`,
    // `[7]` and `[2,3]` all give length 2: the 2 and 3 are read as after and parent. With
    // `[null,null,2]` rows is there and cols is not, hence 3. Decoding judges types and ranges,
    // not sense: mergeCells with top 3 above bottom 1 passes, as does splitCell into 0 rows.
    // 4294967296 is 2^32, one past what a u32 holds.
    const Case cases[] = {
        {"insertTable", R"({"rows":2,"cols":3})", InsertTable{.rows = 2, .cols = 3}, ""},
        {"insertTable", R"([null,null,2,3])", InsertTable{.rows = 2, .cols = 3}, ""},
        {"insertTable", R"([])", {},
         "invalid length 2, expected struct variant WriteCommand::InsertTable with 5 elements"},
        {"insertTable", R"([7])", {},
         "invalid length 2, expected struct variant WriteCommand::InsertTable with 5 elements"},
        {"insertTable", R"([2,3])", {},
         "invalid length 2, expected struct variant WriteCommand::InsertTable with 5 elements"},
        {"insertTable", R"([null,null,2])", {},
         "invalid length 3, expected struct variant WriteCommand::InsertTable with 5 elements"},
        {"insertTable", R"({"cols":3})", {}, "missing field `rows`"},
        {"insertTable", R"({"rows":2})", {}, "missing field `cols`"},
        {"insertTable", R"({"rows":2,"cols":3,"newIds":[-1,-2,17]})",
         InsertTable{.rows = 2, .cols = 3, .newIds = {-1, -2, 17}}, ""},
        {"insertTable", R"({"after":null,"after":4,"rows":1,"cols":1})", {},
         "duplicate field `after`"},
        {"insertTable", R"({"after":4,"parent":9,"rows":1,"cols":1})",
         InsertTable{.after = 4, .parent = 9, .rows = 1, .cols = 1}, ""},
        {"insertTableRow", R"({"table":9,"at":4294967296})", {},
         "invalid value: integer `4294967296`, expected u32"},
        {"insertTableRow", R"({"table":9,"at":1.5})", {},
         "invalid type: floating point `1.5`, expected u32"},
        {"insertTableRow", R"({"table":-1,"at":0})", {},
         "invalid value: integer `-1`, expected u64"},
        {"insertTableRow", R"([9,0])", InsertTableRow{.table = 9}, ""},
        {"insertTableCol", R"([9,1,[-1,-2]])", InsertTableCol{.table = 9, .at = 1, .newIds = {-1, -2}},
         ""},
        {"deleteTableRow", R"([9,0])", DeleteTableRow{.table = 9}, ""},
        {"deleteTableRow", R"([9])", {},
         "invalid length 1, expected struct variant WriteCommand::DeleteTableRow with 2 elements"},
        {"deleteTableRow", R"([9,0,1])", {}, "invalid length 3, expected 2 elements in sequence"},
        {"deleteTableCol", R"({"table":9,"at":2})", DeleteTableCol{.table = 9, .at = 2}, ""},
        {"splitTable", R"({"table":9,"at":2})", SplitTable{.table = 9, .at = 2}, ""},
        {"splitTable", R"([9,2])", SplitTable{.table = 9, .at = 2}, ""},
        {"splitTable", R"([9])", {},
         "invalid length 1, expected struct variant WriteCommand::SplitTable with 3 elements"},
        {"splitTable", R"({"table":9,"at":2,"newIds":null})", {},
         "invalid type: null, expected a sequence"},
        {"splitTable", R"({"table":9,"at":2,"newIds":[-1,-2]})",
         SplitTable{.table = 9, .at = 2, .newIds = {-1, -2}}, ""},
        {"mergeTables", R"([12])", MergeTables{.paragraph = 12}, ""},
        {"mergeTables", R"([])", {},
         "invalid length 0, expected struct variant WriteCommand::MergeTables with 1 element"},
        {"mergeTables", R"([12,13])", {}, "invalid length 2, expected 1 element in sequence"},
        {"mergeTables", R"({})", {}, "missing field `paragraph`"},
        {"mergeCells", R"({"table":9,"top":0,"left":0,"bottom":1})", {}, "missing field `right`"},
        {"mergeCells", R"({"table":9,"top":3,"left":0,"bottom":1,"right":0})",
         MergeCells{.table = 9, .top = 3, .bottom = 1}, ""},
        {"splitCell", R"({"table":9,"row":0,"col":0,"rows":0,"cols":0})", SplitCell{.table = 9},
         ""},
        {"setRowProps", R"({"table":9,"rows":[0,2]})", SetRowProps{.table = 9, .rows = {0, 2}}, ""},
        {"setRowProps", R"([9,[0,2],true])",
         SetRowProps{.table = 9, .rows = {0, 2}, .header = true}, ""},
        {"setRowProps", R"({"table":9,"rows":[0],"header":null,"cantSplit":false})",
         SetRowProps{.table = 9, .rows = {0}, .cantSplit = false}, ""},
        {"setTableWrap", R"({"table":9})", SetTableWrap{.table = 9}, ""},
        {"setTableWrap", R"([9])", SetTableWrap{.table = 9}, ""},
        {"setTableWrap", R"({"table":9,"floating":null})", SetTableWrap{.table = 9}, ""},
        {"setTableWrap", R"({"floating":null})", {}, "missing field `table`"},
    };
    // A fatal assertion inside check returns from check alone, so one failing row does not keep
    // the later rows from running. The trace set there names the kind and the JSON of the row that
    // failed.
    for (const Case& c : cases)
        check(c);
}

// An enumeration such as mode may come as a bare string or as an object with that one name as key.
// A separator may not: it carries a tag and a content, so it has to be an object or a pair, and
// the plain string "comma" is refused where "window" is accepted for mode.
TEST(TableCommandDecoding, FittingAndConversion) {
    // Names match by exact case, so `Window` is an unknown variant. Column widths are i32 values:
    // -5 decodes, since the sign is not judged here, while 2147483648 is 2^31 and one too many. In
    // `[[3],["other",";"],2]` the elements are blocks, separator and cols in that order, the
    // separator itself being a pair of tag and content. Leaving cols out and giving it as null
    // come to the same command.
    const Case cases[] = {
        {"autoFitTable", R"({"table":9,"mode":"window"})",
         AutoFitTable{.table = 9, .mode = AutoFitMode::window}, ""},
        {"autoFitTable", R"({"table":9,"mode":{"window":null}})",
         AutoFitTable{.table = 9, .mode = AutoFitMode::window}, ""},
        {"autoFitTable", R"({"table":9,"mode":{"fixed":null},"colWidths":[1440,2880]})",
         AutoFitTable{.table = 9, .mode = AutoFitMode::fixed, .colWidths = {1440, 2880}}, ""},
        {"autoFitTable", R"({"table":9,"mode":"Window"})", {},
         "unknown variant `Window`, expected one of `contents`, `window`, `fixed`"},
        {"autoFitTable", R"({"table":9,"mode":1})", {},
         "invalid type: integer `1`, expected string or map"},
        {"autoFitTable", R"({"table":9,"mode":{}})", {},
         "invalid value: map, expected map with a single key"},
        {"autoFitTable", R"({"table":9})", {}, "missing field `mode`"},
        {"autoFitTable", R"({"table":9,"mode":"fixed","colWidths":[-5]})",
         AutoFitTable{.table = 9, .mode = AutoFitMode::fixed, .colWidths = {-5}}, ""},
        {"autoFitTable", R"({"table":9,"mode":"fixed","colWidths":[2147483648]})", {},
         "invalid value: integer `2147483648`, expected i32"},
        {"convertTextToTable", R"({"blocks":[3,4],"separator":{"kind":"tab"}})",
         ConvertTextToTable{.blocks = {3, 4}, .separator = TabSeparator{}}, ""},
        {"convertTextToTable", R"({"blocks":[3,4],"separator":{"kind":"tab"},"cols":null})",
         ConvertTextToTable{.blocks = {3, 4}, .separator = TabSeparator{}}, ""},
        {"convertTextToTable", R"([[3],["other",";"],2])",
         ConvertTextToTable{.blocks = {3}, .separator = OtherSeparator{";"}, .cols = 2}, ""},
        {"convertTextToTable", R"({"separator":{"kind":"tab"}})", {}, "missing field `blocks`"},
        {"convertTextToTable", R"({"blocks":[3,4]})", {}, "missing field `separator`"},
        {"convertTableToText", R"([9,["comma",null]])",
         ConvertTableToText{.table = 9, .separator = CommaSeparator{}}, ""},
        {"convertTableToText", R"([9,"comma"])", {},
         "invalid type: string \"comma\", expected adjacently tagged enum TextSeparator"},
    };
    // Rows that decode are also written back to JSON and read again, so whatever form the writer
    // picks for a mode or a separator has to be one the decoder takes, and has to give an equal
    // command.
    for (const Case& c : cases)
        check(c);
}

// Separators, reference targets and comment points, as members of the
// commands that carry them.
TEST(PayloadDecoding, SeparatorsTargetsAndPoints) {
    // Puts the separator under test into a command with table 1, matching the leading 1 in each
    // convertTableToText row, so that a difference can come only from the separator.
    auto separator = [](TextSeparator s) -> WriteCommand {
        return ConvertTableToText{.table = 1, .separator = std::move(s)};
    };
    // Offset, show and hyperlink are left at their defaults here. The rows spell them out as 0,
    // "text" and false, so these rows fail too if one of those defaults changes.
    auto target = [](RefTarget t) -> WriteCommand {
        return InsertCrossReference{.block = 1, .target = std::move(t)};
    };
    // The one point serves as both start and end. The rows write start in the form under test and
    // end as `[7,0]`, so the object form and the pair form have to decode to the same value.
    auto point = [](CommentPoint p) -> WriteCommand {
        return AddBookmark{.name = "b", .start = p, .end = p};
    };
    // A tag may be a name, an index, or an object with the name as its key. Index 2 is the
    // paragraph separator and 3 the note target; 4 is out of range for four variants, while -1 is
    // no index at all and gets a type error instead. Content may come before its tag, as in
    // `{"value":";","kind":"other"}`. For a variant without content the object form may omit the
    // value or give null, but the pair form needs both elements, so `["tab"]` fails with length 1.
    const Case cases[] = {
        {"convertTableToText", R"([1,{"kind":"tab"}])", separator(TabSeparator{}), ""},
        {"convertTableToText", R"([1,{"kind":"tab","value":null}])", separator(TabSeparator{}), ""},
        {"convertTableToText", R"([1,{"value":null,"kind":"tab"}])", separator(TabSeparator{}), ""},
        {"convertTableToText", R"([1,["tab",null]])", separator(TabSeparator{}), ""},
        {"convertTableToText", R"([1,[2,null]])", separator(ParagraphSeparator{}), ""},
        {"convertTableToText", R"([1,["tab"]])", {},
         "invalid length 1, expected adjacently tagged enum TextSeparator"},
        {"convertTableToText", R"([1,[]])", {},
         "invalid length 0, expected adjacently tagged enum TextSeparator"},
        {"convertTableToText", R"([1,["tab",null,null]])", {},
         "invalid length 3, expected 2 elements in sequence"},
        {"convertTableToText", R"([1,[4,null]])", {},
         "invalid value: integer `4`, expected variant index 0 <= i < 4"},
        {"convertTableToText", R"([1,[-1,null]])", {},
         "invalid type: integer `-1`, expected variant identifier"},
        {"convertTableToText", R"([1,{"kind":"other","value":";"}])",
         separator(OtherSeparator{";"}), ""},
        {"convertTableToText", R"([1,{"value":";","kind":"other"}])",
         separator(OtherSeparator{";"}), ""},
        {"convertTableToText", R"([1,{"kind":"other"}])", {}, "missing field `value`"},
        {"convertTableToText", R"([1,{"value":";"}])", {}, "missing field `kind`"},
        {"convertTableToText", R"([1,{"kind":"tab","kind":"tab"}])", {}, "duplicate field `kind`"},
        {"convertTableToText", R"([1,{"kind":"comma","value":1}])", {},
         "invalid type: integer `1`, expected unit variant TextSeparator::Comma"},
        {"convertTableToText", R"([1,{"kind":"comma","value":{}}])", {},
         "invalid type: map, expected unit variant TextSeparator::Comma"},
        {"insertCrossReference",
         R"({"block":1,"offset":0,"target":{"kind":"note","value":3},"show":"text","hyperlink":false})",
         target(NoteTargetRef{3}), ""},
        {"insertCrossReference", R"([1,0,[3,3],"text",false])", target(NoteTargetRef{3}), ""},
        {"insertCrossReference", R"([1,0,{"kind":{"bookmark":null},"value":"Intro"},"text",false])",
         target(BookmarkRef{"Intro"}), ""},
        {"insertCrossReference",
         R"([1,0,{"kind":"paragraph","value":12,"extra":true},"text",false])",
         target(ParagraphRef{12}), ""},
        {"insertCrossReference", R"([1,0,["captionLabel",5],"text",false])",
         target(CaptionLabelRef{5}), ""},
        {"insertCrossReference", R"([1,0,{"kind":"paragraph","value":12,"value":13},"text",false])",
         {}, "duplicate field `value`"},
        {"insertCrossReference", R"([1,0,{"kind":"Note","value":3},"text",false])", {},
         "unknown variant `Note`, expected one of `bookmark`, `paragraph`, `captionLabel`, `note`"},
        {"insertCrossReference", R"([1,0,{"kind":"note"},"text",false])", {},
         "missing field `value`"},
        {"addBookmark", R"(["b",{"block":7,"offset":0},[7,0]])", point({.block = 7}), ""},
        {"addBookmark", R"(["b",{"offset":0},[7,0]])", {}, "missing field `block`"},
        {"addBookmark", R"(["b",[7],[7,0]])", {},
         "invalid length 1, expected struct CommentPoint with 2 elements"},
        {"addBookmark", R"(["b",[7,0,1],[7,0]])", {},
         "invalid length 3, expected 2 elements in sequence"},
    };
    // Errors are compared as whole texts, so rewording a decoder message, even the "element" or
    // "elements" of a length error, breaks rows here.
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
