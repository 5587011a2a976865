/*
 * Feeds JSON request texts to parse_request and checks either the exact refusal message or the
 * request that comes out. A request can be an object with a `type` member or an array that starts
 * with the type's name, and both forms are held to the same result. Messages come in two groups:
 * those found while the text is scanned end in a line and column, those found while the fields of
 * the chosen type are read do not. The variant's index follows the order of `all_names`, so names,
 * indexes and messages have to change together.
 */
#include "fennory/write/dispatch/request.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::dispatch {
namespace {

// A text that parses yields "ok", so a case that should be refused but is not shows up as a plain
// mismatch.
std::string error_of(std::string_view text) {
    auto request = parse_request(text);
    return request ? "ok" : request.error().text();
}

// The names stand in index order: `apply` is 0, `getMedia` 6, `saveDocx` 9, `markSaved` 19. The
// unknown-name messages quote the list whole, so adding, removing or moving a name changes their
// expected text.
const std::string all_names =
    "`apply`, `undo`, `redo`, `load`, `getDocument`, `newDocument`, `getMedia`, `openDocx`, "
    "`newFromTemplate`, `saveDocx`, `styleSets`, `statistics`, `recoverySnapshot`, "
    "`restoreRecovery`, `documentState`, `blocksWithStyle`, `find`, `setUser`, `shapePaths`, "
    "`markSaved`";

TEST(RequestWireForm, RefusedRequestsGiveTheirMessageAndPosition) {
    struct Case {
        // Owning strings, since some texts and messages are joined at run time; a string_view
        // would be left pointing at a destroyed temporary.
        std::string text;
        // In the array form the length in a message leaves out the name: `["getMedia",7,8]` has
        // length 2. With too few elements the message names the variant, with too many it gives
        // just the expected count.
        std::string error;
    };
    // Depth counts the outer object: `{"type":"undo","a":` takes 19 characters, so the 127th `[`
    // is character 146 and would open level 128, where the scan stops, although `undo` has no use
    // for `a`. Integers are checked against the field's range: 4294967296 is one above the u32
    // maximum, `-0` counts as the floating point -0.0, and a block of 9007199254740992, 2 to the
    // 53rd, is refused although a u64 could hold it.
    const Case cases[] = {
        // First pass: positioned.
        {"", "EOF while parsing a value at line 1 column 0"},
        {R"({"type":"undo"} x)", "trailing characters at line 1 column 17"},
        {R"({"type":"foo"})",
         "unknown variant `foo`, expected one of " + all_names + " at line 1 column 13"},
        {R"({"type":"foo",broken)",
         "unknown variant `foo`, expected one of " + all_names + " at line 1 column 13"},
        {R"({"type":""})",
         "unknown variant ``, expected one of " + all_names + " at line 1 column 10"},
        {R"({"type":"Undo"})",
         "unknown variant `Undo`, expected one of " + all_names + " at line 1 column 14"},
        {"{}", "missing field `type` at line 1 column 2"},
        {"[]", "missing field `type` at line 1 column 2"},
        {R"({"Type":"undo"})", "missing field `type` at line 1 column 15"},
        {R"({"type":"undo","type":"redo"})", "duplicate field `type` at line 1 column 21"},
        {R"({"type":5})",
         "invalid type: integer `5`, expected variant identifier at line 1 column 9"},
        {R"({"type":[1]})",
         "invalid type: sequence, expected variant identifier at line 1 column 8"},
        {R"([{"a":1}])", "invalid type: map, expected variant identifier at line 1 column 1"},
        {R"("x")",
         R"(invalid type: string "x", expected internally tagged enum Request at line 1 column 3)"},
        {"null", "invalid type: null, expected internally tagged enum Request at line 1 column 4"},
        {"12",
         "invalid type: integer `12`, expected internally tagged enum Request at line 1 column 2"},
        {"x", "expected value at line 1 column 1"},
        {R"({"type":"undo",)", "EOF while parsing a value at line 1 column 15"},
        {"{\"type\":\"undo\",\n\"a\":tru}", "expected ident at line 2 column 8"},
        {std::string(127, '[') + std::string(127, ']'),
         "invalid type: sequence, expected variant identifier at line 1 column 1"},
        {R"({"type":"undo","a":)" + std::string(127, '[') + std::string(127, ']') + "}",
         "recursion limit exceeded at line 1 column 146"},
        // Second pass: no position.
        {R"({"type":"getMedia"})", "missing field `id`"},
        {R"({"type":"getMedia","id":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"type":"getMedia","id":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"getMedia","id":7.0})", "invalid type: floating point `7.0`, expected u32"},
        {R"({"type":"getMedia","id":-0})", "invalid type: floating point `-0.0`, expected u32"},
        {R"({"type":"getMedia","id":"7"})", R"(invalid type: string "7", expected u32)"},
        {R"({"type":"getMedia","id":null})", "invalid type: null, expected u32"},
        {R"({"type":"getMedia","id":1,"id":2})", "duplicate field `id`"},
        {R"(["undo",1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["getMedia"])",
         "invalid length 0, expected struct variant Request::GetMedia with 1 element"},
        {R"(["getMedia",7,8])", "invalid length 2, expected 1 element in sequence"},
        {R"(["openDocx","x"])",
         "invalid length 1, expected struct variant Request::OpenDocx with 2 elements"},
        {R"(["setUser"])",
         "invalid length 0, expected struct variant Request::SetUser with 2 elements"},
        {R"({"type":"openDocx","name":"x"})", "missing field `bytesBase64`"},
        {R"({"type":"openDocx"})", "missing field `bytesBase64`"},
        {R"({"type":"openDocx","bytesBase64":"x","name":null})",
         "invalid type: null, expected a string"},
        {R"(["saveDocx",null,null,3,true,1])", "invalid length 5, expected 4 elements in sequence"},
        {R"({"type":"saveDocx","template":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"type":"setUser","initials":"AB"})", "missing field `name`"},
        {R"({"type":"shapePaths","queries":null})", "invalid type: null, expected a sequence"},
        {R"({"type":"shapePaths","queries":[{"preset":"rect","w":100}]})", "missing field `h`"},
        {R"({"type":"shapePaths","queries":[{"w":1,"h":1}]})", "missing field `preset`"},
        {R"({"type":"shapePaths","queries":[{"preset":"rect","w":1,"h":1,"adjust":{"adj1":1.5}}]})",
         "invalid type: floating point `1.5`, expected i64"},
        {R"({"type":"shapePaths","queries":[{"preset":"rect","w":1,"h":1,"adjust":null}]})",
         "invalid type: null, expected a map"},
        {R"({"type":"shapePaths","queries":[{"preset":"rect","w":"1","h":1}]})",
         R"(invalid type: string "1", expected f64)"},
        {R"({"type":"shapePaths","queries":[["rect",100]]})",
         "invalid length 2, expected struct ShapePathQuery with 4 elements"},
        {R"({"type":"shapePaths","queries":[["rect",100,50,{},1]]})",
         "invalid length 5, expected 4 elements in sequence"},
        {R"({"type":"shapePaths","queries":[7]})",
         "invalid type: integer `7`, expected struct ShapePathQuery"},
        {R"({"type":"newDocument","styleSet":5})",
         "invalid type: integer `5`, expected struct StyleSet"},
        {R"({"type":"load","document":5})",
         "invalid type: integer `5`, expected struct DocumentData"},
        {R"({"type":"apply"})", "missing field `command`"},
        // An apply whose "type" comes first is read in one pass; what that
        // pass refuses, or would take where the two passes do not, gives
        // the two passes' message.
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":0,"text":"a","type":"deleteText"}})",
         "duplicate field `type`"},
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":0,"text":"a"},"type":"undo"})",
         "duplicate field `type` at line 1 column 86"},
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":0,"text":"a"},"command":{}})",
         "duplicate field `command`"},
        {R"({"type":"apply","command":{"type":"insertText","block":"1","offset":0,"text":"a"}})",
         R"(invalid type: string "1", expected u64)"},
        {R"({"type":"apply","command":{"type":"insertText","block":9007199254740992,"offset":0,"text":"a"}})",
         "invalid value: integer `9007199254740992`, expected u64"},
        {R"({"type":"apply","command":{"type":"splitParagraph","block":1,"offset":0,"newId":-9007199254740992}})",
         "invalid value: integer `-9007199254740992`, expected i64"},
        {R"({"type":"apply","command":{"type":"insertText","block":"1","offset":0,"text":"a"},})",
         "trailing comma at line 1 column 83"},
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":0,"text":"a"}} x)",
         "trailing characters at line 1 column 82"},
        {R"({"type":"apply","command":{"type":"insertText","block":1,"offset":0}})",
         "missing field `text`"},
        {R"({"type":"apply","command":{"type":"compound","commands":[{"type":"insertText","block":1,"offset":0,"text":"a","text":"b"}]}})",
         "duplicate field `text`"},
    };
    // A scan error wins over a field error, even one that stands earlier in the text: the apply
    // case with block "1" and a trailing comma reports the comma at column 83, not the wrong type
    // of `block`. Likewise a second `type` in the request itself has a position, column 86 at the
    // end of the repeated key, while a second `type` inside the command has none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of(c.text), c.error);
    }
}

// Members may come in another order, unknown ones are skipped, white space around the text is
// allowed, and null for an optional field equals leaving it out.
TEST(RequestWireForm, ObjectAndArrayFormsReadTheSameRequest) {
    struct Case {
        std::string_view text;
        // Position of the request's type in the variant, the same number as its place in
        // `all_names`.
        std::size_t kind;
    };
    const Case cases[] = {
        {R"({"type":"undo"})", 1},
        {R"({"type":"undo","extra":[1,{"a":null}]})", 1},
        {" \t\r\n[\"redo\"] \t\r\n", 2},
        {R"({"id":7,"type":"getMedia"})", 6},
        {R"(["getMedia",7])", 6},
        {R"({"type":"saveDocx"})", 9},
        {R"(["saveDocx"])", 9},
        {R"({"type":"saveDocx","modified":null,"user":null,"pages":null,"template":null})", 9},
        {R"({"type":"newDocument","styleSet":null})", 5},
        {R"({"type":"markSaved"})", 19},
        {R"({"type":"find","query":{"text":"a"}})", 16},
        {R"(["apply",{"type":"insertText","block":1,"offset":0,"text":"a"}])", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto request = parse_request(c.text);
        ASSERT_TRUE(request) << request.error().text();
        EXPECT_EQ(request->index(), c.kind);
    }
    // The largest u32, one below the value that the refusal cases turn down.
    auto media = parse_request(R"(["getMedia",4294967295])");
    ASSERT_TRUE(media);
    EXPECT_EQ(std::get<GetMedia>(*media).id, 4294967295u);
    // Array elements fill the fields by position, so null keeps the place of `modified` and the
    // values after it land in `user`, `pages` and `template`.
    auto save = parse_request(R"(["saveDocx",null,"Ann",3,true])");
    ASSERT_TRUE(save);
    const auto& saved = std::get<SaveDocx>(*save);
    EXPECT_FALSE(saved.modified);
    EXPECT_EQ(saved.user, "Ann");
    EXPECT_EQ(saved.pages, 3u);
    EXPECT_EQ(saved.template_flag, true);
    auto user = parse_request(R"({"type":"setUser","name":"A"})");
    ASSERT_TRUE(user);
    EXPECT_FALSE(std::get<SetUser>(*user).initials);
}

// The one pass an apply whose "type" comes first takes reads the command the
// two passes read from the same members in another order.
TEST(RequestWireForm, TypeFirstAndTypeLaterReadTheSameCommand) {
    struct Case {
        std::string_view first;
        std::string_view later;
    };
    const Case cases[] = {
        {R"({"type":"apply","command":{"type":"insertText","block":7,"offset":2,"text":"a\u00e9\n"}})",
         R"({"command":{"block":7,"offset":2,"text":"a\u00e9\n","type":"insertText"},"type":"apply"})"},
        {R"({"type":"apply","command":{"type":"insertText","block":7,"offset":2,"text":"b","props":{"bold":true},"style":"Strong","extra":[{"type":1}]},"x":{}})",
         R"({"command":{"extra":[{"type":1}],"block":7,"offset":2,"text":"b","props":{"bold":true},"style":"Strong","type":"insertText"},"type":"apply"})"},
        {R"({"type":"apply","command":{"type":"splitParagraph","bl\u006fck":3,"offset":1,"newId":-4}})",
         R"({"type":"apply","command":{"block":3,"offset":1,"newId":-4,"type":"splitParagraph"}})"},
        {R"({"type":"apply","command":{"type":"compound","commands":[{"type":"deleteText","block":1,"from":0,"to":2},{"block":2,"type":"joinWithPrevious"},["deleteBlocks",[5,6]]]}})",
         R"({"type":"apply","command":["compound",[["deleteText",1,0,2],["joinWithPrevious",2],["deleteBlocks",[5,6]]]]})"},
        {R"({"type":"apply","command":{"type":"deleteBlocks","ids":[5]}})",
         R"(["apply",["deleteBlocks",[5]]])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        auto first = parse_request(c.first);
        auto later = parse_request(c.later);
        ASSERT_TRUE(first) << first.error().text();
        ASSERT_TRUE(later) << later.error().text();
        EXPECT_TRUE(std::get<Apply>(*first).command == std::get<Apply>(*later).command);
    }
}

TEST(RequestWireForm, ShapeQueriesReadTheirAdjustValues) {
    auto request =
        parse_request(R"({"type":"shapePaths","queries":[{"preset":"rect","w":100,"h":50},)"
                      R"(["roundRect",1.5,2,{"adj2":1,"adj1":5,"adj1":7}]]})");
    ASSERT_TRUE(request) << request.error().text();
    const auto& queries = std::get<ShapePaths>(*request).queries;
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].preset, "rect");
    EXPECT_EQ(queries[0].w, 100);
    // An object query may leave `adjust` out, though null in its place is refused.
    EXPECT_TRUE(queries[0].adjust.empty());
    EXPECT_EQ(queries[1].h, 2);
    // A repeated key in `adjust` is not refused as a repeated field is: the last one wins, so
    // `adj1` ends as 7, not 5.
    EXPECT_EQ(queries[1].adjust, (core::AdjustValues{{"adj1", 7}, {"adj2", 1}}));
    auto empty = parse_request(R"({"type":"shapePaths","queries":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(std::get<ShapePaths>(*empty).queries.empty());
}

TEST(RequestWireForm, NamesAreMatchedExactly) {
    for (std::size_t i = 0; i < request_names.size(); ++i)
        EXPECT_EQ(parse_request_name(request_names[i]), i);
    EXPECT_FALSE(parse_request_name("apply "));
    // A bare name has no place in a text, so the message ends without the line and column that
    // parse_request gives.
    EXPECT_EQ(parse_request_name("x").error().text(),
              "unknown variant `x`, expected one of " + all_names);
}

} // namespace
} // namespace fennory::dispatch
