// The kinds, their order and their members, as the page knows them. Apart
// from the decoding tests: the member tables of every kind at once are a
// large part of a unit's compile memory.

#include "decode/all_kinds.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace fennory::write {
namespace {

// "insertText: block offset text props style link".
template <std::size_t... I>
std::array<std::string, sizeof...(I)> kind_signatures(std::index_sequence<I...>) {
    // Joins a kind's name and its member keys into one line, such as "deleteText: block from to".
    // The lambda is generic because the number of keys differs from kind to kind: compound has
    // one, findReplace has eight. Member types do not appear, so a member that changes type but
    // keeps its name and place passes this test.
    auto signature = [](std::string_view name, auto keys) {
        std::string text = std::string(name) + ":";
        // The space goes before the key, so no trailing blank has to be trimmed and the text
        // matches the expected lines exactly.
        for (std::string_view key : keys)
            text += " " + std::string(key);
        return text;
    };
    using Kinds = WriteCommandVariant;
    // The pack expands to one string per index, in order, so element i describes alternative i of
    // the variant. Name and keys both come from the record table of that alternative, which ties
    // the result to what the tables say and not to a second list.
    return {signature(json::record_table<std::variant_alternative_t<I, Kinds>>.name,
                      json::record_keys<std::variant_alternative_t<I, Kinds>>)...};
}

TEST(CommandKinds, TableMatchesTheWireForm) {
    // Both orders matter. A line's place is the kind's index in the variant, and the keys stand in
    // the order in which the array form reads them: [1,0,5] for deleteText is block 1, from 0, to
    // 5. Moving a member therefore changes what existing arrays mean, even though the object form
    // still decodes. A new kind needs its line at the matching place and a larger array size.
    const std::array<std::string_view, 99> expected = {
        "insertText: block offset text props style link",
        "deleteText: block from to",
        "replaceText: block from to text",
        "setRunProps: block from to patch",
        "splitParagraph: block offset newId",
        "joinWithPrevious: block",
        "setParagraphProps: blocks patch",
        "setStyle: blocks style",
        "applyCharacterStyle: block from to style",
        "addStyle: style",
        "updateStyle: id patch",
        "renameStyle: id name",
        "deleteStyle: id replacement",
        "setDefaultStyle: kind id",
        "setStyleDefaults: run paragraph",
        "applyStyleSet: set",
        "updateStyleFromSelection: id block offset",
        "applyList: blocks kind",
        "listBackspace: block",
        "indentList: blocks delta",
        "insertBlocks: after parent blocks",
        "deleteBlocks: ids",
        "replaceBlocks: ids blocks",
        "insertImage: block offset contentType bytesBase64 width height alt",
        "insertTable: after parent rows cols newIds",
        "insertTableRow: table at newIds",
        "deleteTableRow: table at",
        "insertTableCol: table at newIds",
        "deleteTableCol: table at",
        "setCellProps: cells patch",
        "setTableProps: table patch",
        "setPage: patch",
        "setImageSize: block offset width height",
        "setImageAlt: block offset alt decorative",
        "setImageMeta: block offset name hidden",
        "setRowProps: table rows header height cantSplit",
        "mergeCells: table top left bottom right",
        "splitCell: table row col rows cols",
        "splitTable: table at newIds",
        "mergeTables: paragraph",
        "convertTextToTable: blocks separator cols",
        "convertTableToText: table separator",
        "autoFitTable: table mode colWidths",
        "setTableWrap: table floating",
        "setImageAnchor: block offset anchor",
        "setImageWrap: block offset wrap",
        "clearFormatting: block from to paragraph keepStyle",
        "findReplace: find replace matchCase wholeWord all wildcards format replaceFormat",
        "insertField: block offset field cached",
        "insertFootnote: block offset text kind",
        "deleteFootnote: id",
        "replaceNote: id blocks",
        "insertToc: after fromLevel toLevel title newId caption",
        "updateToc: id pages",
        "restartList: block start",
        "continueList: block",
        "insertSectionBreak: block kind",
        "removeSectionBreak: section",
        "setSection: section patch",
        "setHeaderFooter: section footer slot blocks",
        "updateFields: values refresh",
        "setHyperlink: block from to link text",
        "removeHyperlink: block from to",
        "addBookmark: name start end",
        "deleteBookmark: name",
        "insertCrossReference: block offset target show hyperlink page",
        "insertCaption: anchor below label text newId",
        "setProperties: patch",
        "restoreProperties: properties",
        "setSettings: settings",
        "addComment: start end text content author initials date",
        "replyComment: parent text content author initials date",
        "editComment: id text content",
        "deleteComment: id",
        "deleteAllComments: resolvedOnly",
        "convertNotes: ids to",
        "setNoteSeparators: separators",
        "lockFields: blocks locked",
        "resolveComment: id",
        "reopenComment: id",
        "insertDrawing: block offset kind preset width height anchor text",
        "setDrawingProps: block offset drawing",
        "setDrawingText: block offset blocks",
        "setImageFormat: block offset format",
        "setImageLink: block offset link",
        "changeCase: block from to case",
        "applyNumbering: levels preset format items",
        "compound: commands",
        "restoreInlines: block from to inlines",
        "restoreParagraphProps: items",
        "restoreCellProps: items",
        "restoreTableProps: table props",
        "restoreNumbering: numbering",
        "removeMedia: id",
        "restoreNotes: notes",
        "restoreComments: comments",
        "restoreStyles: styles",
        "restoreSections: sections page",
        "restoreMedia: id contentType bytesBase64",
    };
    // The index sequence runs from 0 to write_command_kind_count - 1, so the whole variant is
    // covered without naming its alternatives.
    const auto actual = kind_signatures(std::make_index_sequence<write_command_kind_count>{});
    // Stops the test when the counts differ. The loop below runs to the size of the expected list
    // and uses the same index on the actual one, which would be read past its end if it were
    // shorter.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A mismatch is reported with its index and the loop goes on, so two swapped kinds both
        // show up in one run.
        EXPECT_EQ(actual[i], expected[i]) << "kind " << i;
        // The names also live in a table of their own, which has to follow the variant's order.
        // The part before the colon is the name: in "insertText: block offset" the colon is at 10,
        // and the first 10 characters are insertText.
        EXPECT_EQ(write_command_names[i], expected[i].substr(0, expected[i].find(':')));
    }
}

} // namespace
} // namespace fennory::write
