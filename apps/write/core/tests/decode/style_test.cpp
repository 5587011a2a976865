// Style and list commands.

#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Decodes style and list commands from objects and arrays, and compares the commands or the exact
// error texts through the shared check helper. The tables pin which members may be left out, the
// integer width of the numeric ones, and the order of members in the array form. That order is
// part of the format: moving a member in a command changes what existing arrays mean and which
// missing field is reported first.
TEST(StyleCommandDecoding, ObjectAndArrayForms) {
    // With several members missing, only the first is named: {} reports "blocks" for setStyle and
    // "kind" for setDefaultStyle. An empty array fails for deleteStyle, which needs an id, but is
    // fine for setStyleDefaults, where both members are optional. Too few elements name the
    // command in the error, while too many report only the count that fits, as with three nulls
    // for two members. Block ids are u64 and offsets u32, so -4 and -1 are refused, and 4294967296
    // is one past the largest offset. A style of "" is a present value, unlike null.
    const Case cases[] = {
        {"setStyle", R"({"blocks":[],"style":"Heading1"})", SetStyle{.style = "Heading1"}, ""},
        {"setStyle", R"({"style":"Heading1"})", {}, "missing field `blocks`"},
        {"setStyle", R"({})", {}, "missing field `blocks`"},
        {"setStyle",
         R"({"blocks":[3,-4],"style":"Heading1"})",
         {},
         "invalid value: integer `-4`, expected u64"},
        {"applyCharacterStyle", R"({"block":5,"from":0,"to":3})",
         ApplyCharacterStyle{.block = 5, .to = 3}, ""},
        {"applyCharacterStyle", R"([5,0,3])", ApplyCharacterStyle{.block = 5, .to = 3}, ""},
        {"applyCharacterStyle", R"([5,0,3,null])", ApplyCharacterStyle{.block = 5, .to = 3}, ""},
        {"applyCharacterStyle",
         R"([5,0])",
         {},
         "invalid length 2, expected struct variant WriteCommand::ApplyCharacterStyle with 4 "
         "elements"},
        {"applyCharacterStyle",
         R"({"block":5,"from":-1,"to":3})",
         {},
         "invalid value: integer `-1`, expected u32"},
        {"applyCharacterStyle", R"({"block":5,"from":0,"to":3,"style":""})",
         ApplyCharacterStyle{.block = 5, .to = 3, .style = ""}, ""},
        {"renameStyle", R"(["Heading1","Title"])", RenameStyle{.id = "Heading1", .name = "Title"},
         ""},
        {"renameStyle",
         R"(["Heading1"])",
         {},
         "invalid length 1, expected struct variant WriteCommand::RenameStyle with 2 elements"},
        {"renameStyle",
         R"({"id":"Quote","id":"Strong","name":"Emphasis"})",
         {},
         "duplicate field `id`"},
        {"deleteStyle", R"({"id":"Quote"})", DeleteStyle{.id = "Quote"}, ""},
        {"deleteStyle", R"(["Quote"])", DeleteStyle{.id = "Quote"}, ""},
        {"deleteStyle", R"({"id":"Quote","replacement":null})", DeleteStyle{.id = "Quote"}, ""},
        {"deleteStyle", R"(["Quote","Normal"])",
         DeleteStyle{.id = "Quote", .replacement = "Normal"}, ""},
        {"deleteStyle",
         R"([])",
         {},
         "invalid length 0, expected struct variant WriteCommand::DeleteStyle with 2 elements"},
        {"deleteStyle", R"({"replacement":"Normal"})", {}, "missing field `id`"},
        {"setDefaultStyle", R"({"id":"Normal"})", {}, "missing field `kind`"},
        {"setDefaultStyle", R"({})", {}, "missing field `kind`"},
        {"setStyleDefaults", R"([])", SetStyleDefaults{}, ""},
        {"setStyleDefaults", R"({"run":null,"paragraph":null})", SetStyleDefaults{}, ""},
        {"setStyleDefaults",
         R"([null,null,null])",
         {},
         "invalid length 3, expected 2 elements in sequence"},
        {"applyStyleSet", R"({})", {}, "missing field `set`"},
        {"updateStyleFromSelection", R"({"id":"Heading1","block":7,"offset":0})",
         UpdateStyleFromSelection{.id = "Heading1", .block = 7}, ""},
        {"updateStyleFromSelection",
         R"({"id":"Heading1","offset":0})",
         {},
         "missing field `block`"},
        {"updateStyleFromSelection",
         R"(["Heading1",7])",
         {},
         "invalid length 2, expected struct variant WriteCommand::UpdateStyleFromSelection with 3 "
         "elements"},
        {"updateStyleFromSelection",
         R"(["Heading1",7,4294967296])",
         {},
         "invalid value: integer `4294967296`, expected u32"},
    };
    for (const Case& c : cases)
        check(c);
}

// List members that hold lists, enums and pairs add their own shapes and error texts to the forms
// seen above.
TEST(ListCommandDecoding, ObjectAndArrayForms) {
    // Enum names are case sensitive, so "Bullet" is unknown, but a variant may also be written as
    // a map with a null value, as in {"none":null}. A delta of 1.0 is refused although it is
    // whole, because an i8 takes only integer tokens. Numbering items are pairs that must be
    // arrays of exactly two: [7] and [7,0,1] both fail, with different texts, and the second
    // number is a u8, so 256 is one too large. In the array form of applyNumbering the items come
    // fourth, so the three members before them need placeholders, here an empty list and two
    // nulls.
    const Case cases[] = {
        {"applyList", R"({"blocks":[4,9],"kind":"bullet"})",
         ApplyList{.blocks = {4, 9}, .kind = ListKind::bullet}, ""},
        {"applyList",
         R"(["decimal",[4]])",
         {},
         "invalid type: string \"decimal\", expected a sequence"},
        {"applyList",
         R"({"blocks":[4],"kind":"Bullet"})",
         {},
         "unknown variant `Bullet`, expected one of `bullet`, `decimal`, `none`"},
        {"applyList", R"({"blocks":[4],"kind":{"none":null}})",
         ApplyList{.blocks = {4}, .kind = ListKind::none}, ""},
        {"applyList", R"({"kind":"none"})", {}, "missing field `blocks`"},
        {"indentList", R"({"blocks":[4],"delta":-1})", IndentList{.blocks = {4}, .delta = -1}, ""},
        {"indentList",
         R"({"blocks":[4],"delta":1.0})",
         {},
         "invalid type: floating point `1.0`, expected i8"},
        {"restartList", R"({"block":4})", RestartList{.block = 4}, ""},
        {"restartList", R"([4])", RestartList{.block = 4}, ""},
        {"restartList", R"({"block":4,"start":null})", RestartList{.block = 4}, ""},
        {"restartList", R"([4,3])", RestartList{.block = 4, .start = 3}, ""},
        {"restartList",
         R"([])",
         {},
         "invalid length 0, expected struct variant WriteCommand::RestartList with 2 elements"},
        {"continueList", R"([4])", ContinueList{.block = 4}, ""},
        {"continueList", R"([4,5])", {}, "invalid length 2, expected 1 element in sequence"},
        {"listBackspace", R"({"block":4})", ListBackspace{.block = 4}, ""},
        {"listBackspace", R"([4,5])", {}, "invalid length 2, expected 1 element in sequence"},
        {"applyNumbering", R"({"items":[[7,0],[8,1]]})", ApplyNumbering{.items = {{7, 0}, {8, 1}}},
         ""},
        {"applyNumbering",
         R"({"items":[[7,0,1]]})",
         {},
         "invalid length 3, expected 2 elements in sequence"},
        {"applyNumbering",
         R"({"items":[[7,256]]})",
         {},
         "invalid value: integer `256`, expected u8"},
        {"applyNumbering",
         R"({"items":[[7]]})",
         {},
         "invalid length 1, expected a tuple of size 2"},
        {"applyNumbering",
         R"({"items":[{"block":7}]})",
         {},
         "invalid type: map, expected a tuple of size 2"},
        {"applyNumbering", R"({"preset":null})", {}, "missing field `items`"},
        {"applyNumbering", R"([[],null,null,[[7,0]]])", ApplyNumbering{.items = {{7, 0}}}, ""},
    };
    for (const Case& c : cases)
        check(c);
}

} // namespace
} // namespace fennory::write
