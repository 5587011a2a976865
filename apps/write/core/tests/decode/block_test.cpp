// Block commands, new blocks, compounds and the restore kinds.

#include "decode/support.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;
using fixtures::decode_text;

// Decodes JSON for block commands, compounds and restore kinds and holds the outcome against
// tables of cases. A row gives a kind, its JSON, the command expected and the error text, which is
// empty where decoding should succeed; rows with an error leave the command as {}. Three tests
// loop over such a table and hand rows to the shared check. The compound table takes one row aside
// to compare just the start of its message, and the nesting test builds its own JSON and calls
// decode_text directly. The tests share no state, so their order does not matter.
TEST(BlockCommandDecoding, NewBlocksInEitherForm) {
    // Six rows must give this same value: the tagged object, the all-array form, the tag after its
    // value, the variant index 0 in place of the name, an unknown key beside the tag, and an
    // explicit empty inlines list.
    const InsertBlocks one_paragraph{.blocks = {NewParagraph{.id = -1}}};
    // The three ids differ so that a value landing on the wrong level of the table would show. The
    // refused rows below vary this shape: gridSpan may be left out but not null, and 65536 is one
    // past what u16 holds.
    const NewTable one_cell{.id = -5, .rows = {NewRow{.id = -6, .cells = {NewCell{.id = -7}}}}};
    // The declared return type turns the InsertBlocks into a WriteCommand, which lets a toc row
    // name just the NewToc it is about.
    auto toc = [](NewToc t) -> WriteCommand { return InsertBlocks{.blocks = {std::move(t)}}; };
    // In array form the members go by position: after, parent, blocks. The first two may be left
    // out, so [], [null] and [null,4] all report length 2, the position of the first member that
    // is required. A list of blocks put first is read as `after` and fails as a u64. Surplus array
    // elements are an error, as in [[4,5],1], while an unknown object key is ignored.
    const Case cases[] = {
        {"insertBlocks", R"({"blocks":[{"kind":"paragraph","value":{"id":-1}}]})", one_paragraph,
         ""},
        {"insertBlocks", R"([null,null,[["paragraph",[-1]]]])", one_paragraph, ""},
        {"insertBlocks", R"({"blocks":[{"value":{"id":-1},"kind":"paragraph"}]})", one_paragraph,
         ""},
        {"insertBlocks", R"({"blocks":[[0,{"id":-1}]]})", one_paragraph, ""},
        {"insertBlocks", R"({"blocks":[{"kind":"paragraph","value":{"id":-1},"x":2}]})",
         one_paragraph, ""},
        {"insertBlocks",
         R"([])",
         {},
         "invalid length 2, expected struct variant WriteCommand::InsertBlocks with 3 elements"},
        {"insertBlocks",
         R"([null])",
         {},
         "invalid length 2, expected struct variant WriteCommand::InsertBlocks with 3 elements"},
        {"insertBlocks",
         R"([null,4])",
         {},
         "invalid length 2, expected struct variant WriteCommand::InsertBlocks with 3 elements"},
        {"insertBlocks", R"([[["paragraph",[-1]]]])", {}, "invalid type: sequence, expected u64"},
        {"insertBlocks",
         R"({"after":-3,"blocks":[]})",
         {},
         "invalid value: integer `-3`, expected u64"},
        {"insertBlocks", R"({"blocks":[],"after":4})", InsertBlocks{.after = 4}, ""},
        {"insertBlocks",
         R"({"blocks":[{"kind":"table","value":{"id":-5,"rows":[{"id":-6,"cells":[{"id":-7}]}]}}]})",
         InsertBlocks{.blocks = {one_cell}}, ""},
        {"insertBlocks",
         R"({"blocks":[["table",{"id":-5,"rows":[{"id":-6,"cells":[{"id":-7,"gridSpan":null}]}]}]]})",
         {},
         "invalid type: null, expected u16"},
        {"insertBlocks",
         R"({"blocks":[["table",{"id":-5,"rows":[{"id":-6,"cells":[{"id":-7,"gridSpan":65536}]}]}]]})",
         {},
         "invalid value: integer `65536`, expected u16"},
        {"insertBlocks",
         R"({"blocks":[["table",{"id":-5,"rows":[{"id":-6}]}]]})",
         {},
         "missing field `cells`"},
        {"insertBlocks",
         R"({"blocks":[["table",{"id":-5,"rows":[{"id":-6,"cells":[{"id":-7,"blocks":null}]}]}]]})",
         {},
         "invalid type: null, expected a sequence"},
        {"insertBlocks",
         R"({"blocks":[["paragraph",{"id":-1,"inlines":null}]]})",
         {},
         "invalid type: null, expected a sequence"},
        {"insertBlocks", R"({"blocks":[["paragraph",{"id":-1,"inlines":[]}]]})", one_paragraph, ""},
        {"insertBlocks",
         R"({"blocks":[{"kind":"toc","value":{"id":-2,"fromLevel":1,"toLevel":3}}]})",
         toc(NewToc{.id = -2, .fromLevel = 1, .toLevel = 3}), ""},
        {"insertBlocks", R"({"blocks":[["toc",[-2,1,3,"Contents",[],"Figure"]]]})",
         toc(NewToc{
             .id = -2, .fromLevel = 1, .toLevel = 3, .title = "Contents", .caption = "Figure"}),
         ""},
        {"insertBlocks",
         R"({"blocks":[{"kind":"toc","value":{"id":-2,"fromLevel":1}}]})",
         {},
         "missing field `toLevel`"},
        {"insertBlocks",
         R"({"blocks":[["toc",[-2]]]})",
         {},
         "invalid length 1, expected struct NewToc with 7 elements"},
        {"insertBlocks",
         R"({"blocks":[{"kind":"toc","value":5}]})",
         {},
         "invalid type: integer `5`, expected struct NewToc"},
        {"insertBlocks",
         R"({"blocks":[["image",{}]]})",
         {},
         "unknown variant `image`, expected one of `paragraph`, `table`, `toc`"},
        {"insertBlocks",
         R"({"blocks":[[3,{}]]})",
         {},
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {"insertBlocks", R"({"blocks":[{"kind":"paragraph"}]})", {}, "missing field `value`"},
        {"insertBlocks",
         R"({"blocks":[7]})",
         {},
         "invalid type: integer `7`, expected adjacently tagged enum NewBlock"},
        {"replaceBlocks", R"({"ids":[4,5],"blocks":[]})", ReplaceBlocks{.ids = {4, 5}}, ""},
        {"replaceBlocks", R"({"blocks":[]})", {}, "missing field `ids`"},
        {"deleteBlocks", R"([[4,5]])", DeleteBlocks{.ids = {4, 5}}, ""},
        {"deleteBlocks", R"([[4,5],1])", {}, "invalid length 2, expected 1 element in sequence"},
    };
    for (const Case& c : cases)
        check(c);
}

// A nested command names its own kind, either in a "type" key or as the first element of an array,
// and both forms may stand in one list. One bad command fails the whole compound: the row with
// `nope` has a valid removeMedia before it and still yields no command.
TEST(CompoundDecoding, NestsAndFailsWhole) {
    const Case cases[] = {
        {"compound", R"({"commands":[]})", Compound{}, ""},
        {"compound",
         R"({"commands":[{"type":"compound","commands":[{"type":"removeMedia","id":3}]}]})",
         Compound{{Compound{{RemoveMedia{.id = 3}}}}}, ""},
        {"compound", R"([[["removeMedia",3],{"type":"deleteText","block":1,"from":0,"to":1}]])",
         Compound{{RemoveMedia{.id = 3}, DeleteText{.block = 1, .to = 1}}}, ""},
        {"compound", R"({"commands":[{"id":3}]})", {}, "missing field `type`"},
        {"compound", R"({"commands":[{"type":"removeMedia"}]})", {}, "missing field `id`"},
        {"compound",
         R"({"commands":[{"type":"removeMedia","id":1},{"type":"nope"}]})",
         {},
         "unknown variant `nope`, expected one of `insertText`"},
        {"compound", R"({"commands":null})", {}, "invalid type: null, expected a sequence"},
        {"compound", R"({})", {}, "missing field `commands`"},
    };
    for (const Case& c : cases) {
        // The row is picked out by the end of its expected message, so another row ending in the
        // same word would also be compared by prefix.
        if (c.error.ends_with("`insertText`")) {
            // The whole list of kinds follows; its start is enough here.
            auto got = fixtures::decode_kind(c.kind, c.json);
            // Has to come before error() is read, since a successful result holds no error. A
            // failure here leaves the test, and the rows after it are not checked.
            ASSERT_FALSE(got);
            EXPECT_TRUE(got.error().starts_with(c.error)) << got.error();
            // Keeps the row away from check, whose expected text is cut short here.
            continue;
        }
        check(c);
    }
}

// The parser's depth budget is the only bound on nesting; decoding a tree
// that passed it never runs out of stack.
TEST(CompoundDecoding, NestingIsBoundedByTheParser) {
    // Wraps one removeMedia in `levels` compounds. Each compound opens an object and an array, so
    // the text nests 2 * levels + 1 deep; one level gives an object, its array and the inner
    // object, which is 3.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += R"({"type":"compound","commands":[)";
        text += R"({"type":"removeMedia","id":1})";
        // Closes in the reverse order of the opening text, the array before its object.
        for (int i = 0; i < levels; ++i)
            text += "]}";
        return text;
    };
    // 63 levels nest 127 deep and 64 nest 129 deep, so the pair brackets the parser's limit as
    // closely as whole compounds can. A change to the limit, or to the brackets a compound needs,
    // moves this boundary.
    auto deep = decode_text(nested(63));
    ASSERT_TRUE(deep) << deep.error();
    auto too_deep = decode_text(nested(64));
    ASSERT_FALSE(too_deep);
    // Compares the start alone, which leaves the rest of the message free to vary.
    EXPECT_TRUE(too_deep.error().starts_with("recursion limit exceeded")) << too_deep.error();
}

TEST(RestoreCommandDecoding, ObjectAndArrayForms) {
    // Ids here are unsigned, so -12 and -1 are refused, unlike the negative ids of new blocks
    // above. 4294967296 is 2^32, one past u32. In [[]] the outer array holds the members and the
    // inner one is the comment list. The "%%" row shows that bytesBase64 is kept as text: decoding
    // the command does not check that it is base64.
    const Case cases[] = {
        {"restoreInlines", R"({"block":7,"from":2,"to":5,"inlines":[]})",
         RestoreInlines{.block = 7, .from = 2, .to = 5}, ""},
        {"restoreInlines", R"([7,2,5,[]])", RestoreInlines{.block = 7, .from = 2, .to = 5}, ""},
        {"restoreInlines",
         R"([7,2,5])",
         {},
         "invalid length 3, expected struct variant WriteCommand::RestoreInlines with 4 elements"},
        {"restoreInlines", R"({"block":7,"to":5,"inlines":[]})", {}, "missing field `from`"},
        {"restoreInlines",
         R"({"block":7,"from":4294967296,"to":5,"inlines":[]})",
         {},
         "invalid value: integer `4294967296`, expected u32"},
        {"restoreParagraphProps", R"({"items":[]})", RestoreParagraphProps{}, ""},
        {"restoreParagraphProps",
         R"({"items":[{"id":12,"props":{}}]})",
         {},
         "invalid type: map, expected a tuple of size 2"},
        {"restoreParagraphProps",
         R"({"items":[[12]]})",
         {},
         "invalid length 1, expected a tuple of size 2"},
        {"restoreCellProps",
         R"({"items":[[-12,{}]]})",
         {},
         "invalid value: integer `-12`, expected u64"},
        {"restoreSections", R"({})", {}, "missing field `sections`"},
        {"restoreMedia", R"({"id":4,"contentType":"image/png","bytesBase64":"%%"})",
         RestoreMedia{.id = 4, .contentType = "image/png", .bytesBase64 = "%%"}, ""},
        {"removeMedia", R"({"id":-1})", {}, "invalid value: integer `-1`, expected u32"},
        {"removeMedia", R"({"id":9,"extra":true})", RemoveMedia{.id = 9}, ""},
        {"restoreNotes", R"({"notes":[]})", RestoreNotes{}, ""},
        {"restoreComments", R"([[]])", RestoreComments{}, ""},
        {"restoreNumbering", R"({})", {}, "missing field `numbering`"},
        {"restoreStyles",
         R"([])",
         {},
         "invalid length 0, expected struct variant WriteCommand::RestoreStyles with 1 element"},
        {"restoreProperties", R"({})", {}, "missing field `properties`"},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
