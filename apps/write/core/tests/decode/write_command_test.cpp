// The command envelope and the field rules every kind shares.

#include "decode/support.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;
using fixtures::decode_text;

// Builds the list as the decoder's message gives it: "one of `a`, `b`, `c`". Because it reads
// write_command_names, the expected text follows the table when a kind is added. For the same
// reason it cannot notice a wrong order in that table, which is why another test spells out the
// first and last names literally.
std::string all_kinds_listed() {
    std::string text = "one of ";
    for (std::size_t i = 0; i < write_command_names.size(); ++i) {
        if (i) text += ", ";
        text += "`" + std::string(write_command_names[i]) + "`";
    }
    return text;
}

// These rows go through decode_text directly and not through check, because check would put a tag
// in front and the tag is what is under test. They are therefore not read back from their own
// JSON.
TEST(CommandEnvelope, TagByNameOrIndexInEitherForm) {
    // The error is an owning string, unlike the view in Case: one row joins its text with
    // all_kinds_listed(), and a view of that temporary would dangle once the table is built.
    struct Envelope {
        std::string_view json;
        std::optional<WriteCommand> command;
        std::string error;
    };
    const WriteCommand delete_text = DeleteText{.block = 4, .from = 0, .to = 2};
    // The tag is found at any position in an object but has to come first in an array. Indices
    // count from 0 in the order of the names: 0 is insertText, 1 deleteText, 98 restoreMedia. With
    // 99 kinds, 99 is the first index refused, so adding a kind changes these rows. An unknown key
    // may even repeat, as `x` does, while a repeated `type` fails even with equal values. The
    // number 1.0 is no index, since its written form makes it a floating point value.
    const Envelope cases[] = {
        {R"({"type":"deleteText","block":4,"from":0,"to":2})", delete_text, ""},
        {R"({"block":4,"type":"deleteText","from":0,"to":2})", delete_text, ""},
        {R"(["deleteText",4,0,2])", delete_text, ""},
        {R"({"type":1,"block":4,"from":0,"to":2})", delete_text, ""},
        {R"([1,4,0,2])", delete_text, ""},
        {R"({"type":"deleteText","block":4,"from":0,"to":2,"x":[1,{}],"x":null})", delete_text, ""},
        {R"({"type":0,"block":4,"offset":0,"text":"a"})",
         InsertText{.block = 4, .offset = 0, .text = "a"}, ""},
        {R"({"type":98,"id":1,"contentType":"image/png","bytesBase64":""})",
         RestoreMedia{.id = 1, .contentType = "image/png"}, ""},
        {R"({"block":4})", {}, "missing field `type`"},
        {R"([])", {}, "missing field `type`"},
        {R"({"type":"deleteText","type":"deleteText"})", {}, "duplicate field `type`"},
        {R"(null)", {}, "invalid type: null, expected internally tagged enum WriteCommand"},
        {R"("deleteText")",
         {},
         "invalid type: string \"deleteText\", expected internally tagged enum WriteCommand"},
        {R"(7)", {}, "invalid type: integer `7`, expected internally tagged enum WriteCommand"},
        {R"({"type":99})", {}, "invalid value: integer `99`, expected variant index 0 <= i < 99"},
        {R"([99])", {}, "invalid value: integer `99`, expected variant index 0 <= i < 99"},
        {R"({"type":-1})", {}, "invalid type: integer `-1`, expected variant identifier"},
        {R"({"type":1.0})", {}, "invalid type: floating point `1.0`, expected variant identifier"},
        {R"({"type":null})", {}, "invalid type: null, expected variant identifier"},
        {R"({"type":true})", {}, "invalid type: boolean `true`, expected variant identifier"},
        {R"({"type":{}})", {}, "invalid type: map, expected variant identifier"},
        {R"({"type":"InsertText"})",
         {},
         "unknown variant `InsertText`, expected " + all_kinds_listed()},
    };
    for (const Envelope& c : cases) {
        SCOPED_TRACE(c.json);
        auto got = decode_text(c.json);
        if (c.command) {
            // This assertion stands in the test body itself, so a failure here ends the whole test
            // and the remaining rows do not run, unlike in the tables that go through check.
            ASSERT_TRUE(got) << got.error();
            EXPECT_EQ(*got, *c.command);
        } else {
            // Has to be fatal: reading error() from a result that holds a command is undefined.
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error(), c.error);
        }
    }
}

// Pins both ends of the list with literal names. The order is part of the format, since a command
// may be tagged by its index: moving deleteText away from second place would change what
// `[1,4,0,2]` means.
TEST(CommandEnvelope, UnknownKindListsEveryKindInOrder) {
    auto got = decode_text(R"({"type":"InsertText"})");
    ASSERT_FALSE(got);
    EXPECT_TRUE(got.error().starts_with("unknown variant `InsertText`, expected one of "
                                        "`insertText`, `deleteText`, `replaceText`"));
    EXPECT_TRUE(got.error().ends_with("`restoreSections`, `restoreMedia`"));
}

// Each name reaches its own kind: the array form without members either
// decodes to that kind or names it in its length error.
TEST(CommandEnvelope, EveryKindIsFoundByItsName) {
    // Works for any number of kinds, as it walks the table of names and needs no change when one
    // is added. Two outcomes are accepted for each name, depending on whether the kind can do
    // without members.
    for (std::size_t i = 0; i < write_command_names.size(); ++i) {
        const std::string name(write_command_names[i]);
        // For joinWithPrevious this makes `["joinWithPrevious"]`, a tag with no members after it.
        auto got = decode_text(R"([")" + name + R"("])");
        if (got) {
            // Compares the position of the alternative in the variant with the position of the
            // name in the table, so the two have to be kept in the same order. Only kinds that
            // need no members, such as deleteAllComments and insertToc, get here; the others are
            // checked by the kind named in their error.
            EXPECT_EQ(got->index(), i) << name;
            continue;
        }
        std::string kind = name;
        // Messages name a kind with a capital first letter, so deleteText becomes DeleteText: 'd'
        // is 100, less 97 plus 65 gives 68, which is 'D'. This holds only for names that start
        // with a lower-case ASCII letter. The number in the message is left unchecked, since it
        // differs by kind: 0 for joinWithPrevious but 2 for insertTable.
        kind[0] = static_cast<char>(kind[0] - 'a' + 'A');
        // Past the members with defaults, the first one it needs.
        EXPECT_TRUE(
            got.error().starts_with("invalid length ") &&
            got.error().contains(", expected struct variant WriteCommand::" + kind + " with "))
            << got.error();
    }
}

// The rules of members, shown on small kinds.
TEST(CommandFields, PresenceDuplicatesTypesAndLengths) {
    const Case cases[] = {
        // Keys are exact; unknown keys are skipped whatever they hold.
        {"deleteText", R"({"Block":12,"from":0,"to":4})", {}, "missing field `block`"},
        {"deleteText", R"({})", {}, "missing field `block`"},
        {"insertText", R"({"block":7,"offset":0})", {}, "missing field `text`"},
        {"insertText", R"({"offset":0})", {}, "missing field `block`"},
        // A repeated key fails when it is reached, before later checks.
        {"deleteText", R"({"block":1,"block":2})", {}, "duplicate field `block`"},
        {"deleteText", R"({"block":1,"block":1,"from":0,"to":0})", {}, "duplicate field `block`"},
        {"insertText",
         R"({"block":1,"offset":0,"text":"","style":null,"style":"x"})",
         {},
         "duplicate field `style`"},
        // The first error in the object's order wins.
        {"deleteText", R"({"from":"a","from":1})", {}, "invalid type: string \"a\", expected u32"},
        // Value rules.
        {"deleteText", R"({"block":null,"from":0,"to":0})", {}, "invalid type: null, expected u64"},
        {"deleteText",
         R"({"block":-1,"from":0,"to":0})",
         {},
         "invalid value: integer `-1`, expected u64"},
        {"deleteText",
         R"({"block":"7","from":0,"to":0})",
         {},
         "invalid type: string \"7\", expected u64"},
        {"deleteText",
         R"({"block":7,"from":4294967296,"to":0})",
         {},
         "invalid value: integer `4294967296`, expected u32"},
        {"deleteText",
         R"({"block":7,"from":3.0,"to":0})",
         {},
         "invalid type: floating point `3.0`, expected u32"},
        {"deleteText",
         R"({"block":7,"from":5e0,"to":0})",
         {},
         "invalid type: floating point `5.0`, expected u32"},
        {"deleteText",
         R"({"block":7,"from":true,"to":0})",
         {},
         "invalid type: boolean `true`, expected u32"},
        {"indentList",
         R"({"blocks":[],"delta":128})",
         {},
         "invalid value: integer `128`, expected i8"},
        {"indentList",
         R"({"blocks":[],"delta":-129})",
         {},
         "invalid value: integer `-129`, expected i8"},
        {"replaceText",
         R"({"block":7,"from":0,"to":0,"text":null})",
         {},
         "invalid type: null, expected a string"},
        {"replaceText", R"({"block":7,"from":0,"to":0,"text":"tab\t\"q\"é"})",
         ReplaceText{.block = 7, .text = "tab\t\"q\"é"}, ""},
        // Optional members: absent or null is none.
        {"insertText", R"({"block":7,"offset":0,"text":"a","style":null})",
         InsertText{.block = 7, .text = "a"}, ""},
        {"insertText", R"({"block":7,"offset":0,"text":"a","style":"Strong"})",
         InsertText{.block = 7, .text = "a", .style = "Strong"}, ""},
        // Defaulted members: absent is the default, null is refused.
        {"clearFormatting",
         R"({"block":7,"from":0,"to":5,"paragraph":null})",
         {},
         "invalid type: null, expected a boolean"},
        {"insertTable",
         R"({"rows":1,"cols":1,"newIds":null})",
         {},
         "invalid type: null, expected a sequence"},
        {"insertTable", R"({"rows":1,"cols":1})", InsertTable{.rows = 1, .cols = 1}, ""},
        // Array form: defaults fill a short array; the length texts.
        {"deleteText", R"([12,0,4])", DeleteText{.block = 12, .from = 0, .to = 4}, ""},
        {"deleteText",
         R"([12,0])",
         {},
         "invalid length 2, expected struct variant WriteCommand::DeleteText with 3 elements"},
        {"deleteText", R"([12,0,4,9])", {}, "invalid length 4, expected 3 elements in sequence"},
        {"joinWithPrevious", R"([7,8])", {}, "invalid length 2, expected 1 element in sequence"},
        {"joinWithPrevious",
         R"([])",
         {},
         "invalid length 0, expected struct variant WriteCommand::JoinWithPrevious with 1 element"},
        {"insertText",
         R"([7,0])",
         {},
         "invalid length 2, expected struct variant WriteCommand::InsertText with 6 elements"},
        {"insertText", R"([7,0,"Hello",null,null,null])", InsertText{.block = 7, .text = "Hello"},
         ""},
        // Kinds whose members all have defaults take an empty array or object.
        {"deleteAllComments", R"([])", DeleteAllComments{}, ""},
        {"deleteAllComments", R"({})", DeleteAllComments{}, ""},
        {"deleteAllComments",
         R"([true,1])",
         {},
         "invalid length 2, expected 1 element in sequence"},
        {"insertToc", R"([])", InsertToc{}, ""},
        {"setStyleDefaults", R"({})", SetStyleDefaults{}, ""},
        // Enumerations: a name, or a one-member object of it.
        {"changeCase", R"({"block":7,"from":0,"to":5,"case":{"upper":null}})",
         ChangeCase{.block = 7, .to = 5, .case_ = TextCase::upper}, ""},
        {"changeCase", R"({"block":7,"from":0,"to":5,"case":{"upper":{}}})",
         ChangeCase{.block = 7, .to = 5, .case_ = TextCase::upper}, ""},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":{}})",
         {},
         "invalid value: map, expected map with a single key"},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":{"upper":null,"lower":null}})",
         {},
         "invalid value: map, expected map with a single key"},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":{"upper":1}})",
         {},
         "invalid type: integer `1`, expected unit"},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":2})",
         {},
         "invalid type: integer `2`, expected string or map"},
        {"changeCase",
         R"({"block":7,"from":0,"to":5,"case":"title"})",
         {},
         "unknown variant `title`, expected one of `sentence`, `lower`, `upper`, `capitalize`, "
         "`toggle`"},
        // A record member of another shape names the record.
        {"addBookmark",
         R"({"name":"a","start":5,"end":[7,0]})",
         {},
         "invalid type: integer `5`, expected struct CommentPoint"},
        // Escaped keys name their members.
        {"deleteText", R"({"bl\u006fck":12,"from":0,"to":4})",
         DeleteText{.block = 12, .from = 0, .to = 4}, ""},
    };
    // The rows do not depend on each other: each is decoded from its own text, so a new rule can
    // be added anywhere in the table.
    for (const Case& c : cases)
        check(c);
}

// Numbers from 2^53 on do not survive the page's doubles: ids there are refused.
TEST(CommandFields, IdsThePageCannotHoldAreRefused) {
    // 9007199254740991 is 2^53 - 1, the largest id taken, and its negative is the lowest. From
    // 2^53 on, doubles skip integers: 2^53 + 1 rounds to 2^53, so two ids could become one. The
    // refusal uses the ordinary range message with u64 or i64, although the value would fit that
    // type. The limit holds wherever an id stands: as a member, in a list such as newIds, in the
    // pairs of pages, and as the content of a target. An image width is no id and may go up to
    // 2^63 - 1.
    const Case cases[] = {
        {"deleteText", R"([9007199254740991,0,0])", DeleteText{.block = 9007199254740991}, ""},
        {"deleteText",
         R"([9007199254740992,0,0])",
         {},
         "invalid value: integer `9007199254740992`, expected u64"},
        {"splitParagraph", R"([1,0,-9007199254740991])",
         SplitParagraph{.block = 1, .newId = -9007199254740991}, ""},
        {"splitParagraph",
         R"([1,0,-9007199254740992])",
         {},
         "invalid value: integer `-9007199254740992`, expected i64"},
        {"deleteBlocks",
         R"([[1,18446744073709551615]])",
         {},
         "invalid value: integer `18446744073709551615`, expected u64"},
        {"insertTable",
         R"({"rows":1,"cols":1,"newIds":[-1,9223372036854775807]})",
         {},
         "invalid value: integer `9223372036854775807`, expected i64"},
        {"updateToc",
         R"({"id":1,"pages":[[9007199254740992,1]]})",
         {},
         "invalid value: integer `9007199254740992`, expected u64"},
        {"insertCrossReference",
         R"({"block":1,"offset":0,"target":["paragraph",9007199254740992],"show":"text","hyperlink":false})",
         {},
         "invalid value: integer `9007199254740992`, expected u64"},
        // Sizes are not ids: the whole signed range stays.
        {"setImageSize", R"([1,0,9223372036854775807,1])",
         SetImageSize{.block = 1, .width = 9223372036854775807, .height = 1}, ""},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
