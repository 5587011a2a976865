// Find and replace, and the queries of the "find" request.

#include "decode/find.hpp"
#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Decodes the JSON of find and replace as a tagged command and of a find query as a plain value,
// and compares the result, or the exact error text, with a table. Both read an object by field
// name or an array by position. The command rows go through the shared check helper, while the
// query rows run parse_buffered and then read_value themselves. An empty error string marks a row
// that must decode.
TEST(FindReplaceDecoding, ObjectAndArrayForms) {
    const FindReplace cat{.find = "cat", .replace = "dog", .wholeWord = true, .all = true};
    // Array elements follow the member order, and the first five have no default: four elements
    // stop short of "all" and fail with length 4, while five succeed and leave wildcards and both
    // formats at their defaults. A null format means no format, but {} and [] both give a present,
    // empty FindFormat.
    const Case cases[] = {
        {"findReplace",
         R"({"find":"cat","replace":"dog","matchCase":false,"wholeWord":true,"all":true})", cat,
         ""},
        {"findReplace", R"(["cat","dog",false,true,true])", cat, ""},
        {"findReplace",
         R"(["cat","dog",false,true])",
         {},
         "invalid length 4, expected struct variant WriteCommand::FindReplace with 8 elements"},
        {"findReplace",
         R"({"find":"cat","replace":"dog","wholeWord":true,"all":true})",
         {},
         "missing field `matchCase`"},
        {"findReplace",
         R"({"find":"a","replace":"b","matchCase":null,"wholeWord":false,"all":false})",
         {},
         "invalid type: null, expected a boolean"},
        {"findReplace",
         R"({"find":"a","replace":"b","matchCase":false,"wholeWord":false,"all":false,"format":null,"replaceFormat":{"highlight":true}})",
         FindReplace{.find = "a", .replace = "b", .replaceFormat = FindFormat{.highlight = true}},
         ""},
        {"findReplace", R"(["a","b",false,false,false,true,{},[]])",
         FindReplace{.find = "a",
                     .replace = "b",
                     .wildcards = true,
                     .format = FindFormat{},
                     .replaceFormat = FindFormat{}},
         ""},
        {"findReplace", R"(["a","b",false,false,false,false,[null,null,"Heading1"]])",
         FindReplace{.find = "a", .replace = "b", .format = FindFormat{.style = "Heading1"}}, ""},
        {"findReplace",
         R"(["a","b",false,false,false,false,[null,null,null,null,null]])",
         {},
         "invalid length 5, expected 4 elements in sequence"},
        {"findReplace",
         R"(["a","b",false,false,false,false,"bold"])",
         {},
         "invalid type: string \"bold\", expected struct FindFormat"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(FindQueryDecoding, ObjectAndArrayForms) {
    // An engaged query means the row must decode to that value; an empty one means it must fail
    // with exactly this error.
    struct QueryCase {
        std::string_view json;
        std::optional<FindQuery> query;
        std::string_view error;
    };
    // An empty text is accepted, but a missing one is not.
    const QueryCase cases[] = {
        {R"({"text":"x"})", FindQuery{.text = "x"}, ""},
        {R"({"matchCase":true})", {}, "missing field `text`"},
        {R"(["x",true])", FindQuery{.text = "x", .matchCase = true}, ""},
        {R"({"text":"","format":{"style":"Heading1"}})",
         FindQuery{.format = FindFormat{.style = "Heading1"}}, ""},
        {R"({"text":"x","text":"y"})", {}, "duplicate field `text`"},
        {R"({"text":"x","matchCase":null})", {}, "invalid type: null, expected a boolean"},
        {R"("x")", {}, "invalid type: string \"x\", expected struct FindQuery"},
        {R"(["x",false,false,false,null,1])",
         {},
         "invalid length 6, expected 5 elements in sequence"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.json);
        // Parsing is asserted on its own, so the errors in the table come from read_value. The
        // repeated "text" key therefore passes here and is refused only when the struct is read.
        auto buffered = json::parse_buffered(c.json);
        ASSERT_TRUE(buffered);
        auto got = json::read_value<FindQuery>(buffered->root());
        if (c.query) {
            ASSERT_TRUE(got) << got.error().text();
            EXPECT_EQ(*got, *c.query);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().text(), c.error);
        }
    }
}

} // namespace
} // namespace fennory::write
