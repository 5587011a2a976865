/*
 * Inline content, runs, images and hyperlinks are read from JSON and compared with the writer's
 * output or the reader's error. The inline table covers the tag and the payload of each kind, and
 * the tables after it go deeper into the records that runs, images and links carry. All of them go
 * through check_json_cases, so a row must hold for direct text and for a buffered value alike
 * unless it has a third string.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// The tag may come after its payload, as in the second row, and the writer still puts kind first.
// Members inside a payload are reordered too: a bookmark given as name then id comes back as id
// then name.
TEST(InlineJson, EveryKindReadsAndWritesItsPayload) {
    // A run payload is a record and may be an array, but commentStart has named members of its own
    // and refuses one. In the last row the text path wants a name as the tag, while the buffered
    // path also takes a position in the list of kinds: counting from 0, run, image, drawing, break
    // makes 3 a break. Reordering the kinds would change that result.
    const JsonCase inlines[] = {
        {R"({"kind":"run","value":{"text":"Hello"}})",
         R"({"kind":"run","value":{"text":"Hello"}})"},
        {R"({"value":{"text":""},"kind":"run"})", R"({"kind":"run","value":{"text":""}})"},
        {R"(["run",[{},"x"]])", R"({"kind":"run","value":{"text":"x"}})"},
        {R"({"kind":"image","value":{"media":2,"width":-5,"height":9,"hidden":false,"decorative":false}})",
         R"({"kind":"image","value":{"media":2,"width":-5,"height":9}})"},
        {R"({"kind":"drawing","value":{"id":7,"width":100,"height":200,"preset":"rect"}})",
         R"({"kind":"drawing","value":{"id":7,"width":100,"height":200,"preset":"rect"}})"},
        {R"({"kind":"break","value":"column"})", R"({"kind":"break","value":"column"})"},
        {R"({"kind":"break","value":{"page":null}})", R"({"kind":"break","value":"page"})"},
        {R"({"kind":"break"})", "missing field `value` at line 1 column 16"},
        {R"({"kind":"field","value":{"kind":{"kind":"page"}}})",
         R"({"kind":"field","value":{"kind":{"kind":"page"},"cached":""}})"},
        {R"({"kind":"noteRef","value":{"id":3,"kind":"end","props":{}}})",
         R"({"kind":"noteRef","value":{"id":3,"kind":"end"}})"},
        {R"({"kind":"commentStart","value":{"id":4,"other":[1]}})",
         R"({"kind":"commentStart","value":{"id":4}})"},
        {R"({"kind":"commentEnd","value":{"id":4}})", R"({"kind":"commentEnd","value":{"id":4}})"},
        {R"({"kind":"bookmarkStart","value":{"name":"b","id":7}})",
         R"({"kind":"bookmarkStart","value":{"id":7,"name":"b"}})"},
        {R"({"kind":"bookmarkEnd","value":{"id":7}})",
         R"({"kind":"bookmarkEnd","value":{"id":7}})"},
        {R"({"kind":"bookmarkStart","value":{"id":7}})",
         "missing field `name` at line 1 column 40"},
        {R"({"kind":"bookmarkStart","value":{"name":"b"}})",
         "missing field `id` at line 1 column 44"},
        {R"({"kind":"commentStart","value":[5]})",
         "invalid type: sequence, expected struct variant Inline::CommentStart at line 1 column "
         "31"},
        {R"({"kind":"commentEnd","value":{"id":4294967296}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 45"},
        {R"({"kind":"Run","value":{}})",
         "unknown variant `Run`, expected one of `run`, `image`, `drawing`, `break`, `field`, "
         "`noteRef`, `commentStart`, `commentEnd`, `bookmarkStart`, `bookmarkEnd` at line 1 "
         "column 13"},
        {R"(["run"])",
         "invalid length 1, expected adjacently tagged enum Inline at line 1 column 7"},
        {R"([3,"page"])",
         "invalid type: integer `3`, expected variant identifier at line 1 column 2",
         R"({"kind":"break","value":"page"})"},
    };
    check_json_cases<Inline>(inlines);
}

// An absent props is filled in with an empty one, so "[]" fails at index 1, where the required
// text should be, and not at index 0.
TEST(RunJson, MembersInOrderAndArrayForm) {
    // A null style or link reads as absent and is not written.
    const JsonCase runs[] = {
        {R"({"link":{"target":["url","https://x"]},"style":"Strong","text":"a","props":{"bold":true}})",
         R"({"props":{"bold":true},"text":"a","style":"Strong","link":{"target":{"kind":"url","value":"https://x"}}})"},
        {"[]", "invalid length 1, expected struct Run with 4 elements at line 1 column 2"},
        {R"([{},"x"])", R"({"text":"x"})"},
        {R"({"text":"a","style":null,"link":null})", R"({"text":"a"})"},
        {R"({"props":{}})", "missing field `text` at line 1 column 12"},
    };
    // The qualified name is needed because the test body is a member of a class derived from
    // testing::Test, whose own member Run would be found first.
    check_json_cases<model::Run>(runs);
}

// An empty alt text is kept because it is not the same as no alt text, while an empty format
// equals the default and goes.
TEST(ImageJson, LeavesOutDefaultsAndKeepsTheRest) {
    // One crop side that is not 0 makes the writer give all four, so {"left":500} comes back with
    // three zeros. The media number is unsigned and refuses -1; width and height are signed 64-bit
    // integers and refuse 2.5.
    const JsonCase images[] = {
        {R"({"media":1,"width":2,"height":3,"alt":"","name":"pic","format":{}})",
         R"({"media":1,"width":2,"height":3,"alt":"","name":"pic"})"},
        {R"({"media":1,"width":2,"height":3,"hidden":true,"format":{"crop":{"left":500}},"decorative":true})",
         R"({"media":1,"width":2,"height":3,"hidden":true,"format":{"crop":{"left":500,"top":0,"right":0,"bottom":0}},"decorative":true})"},
        {R"({"media":1,"width":2})", "missing field `height` at line 1 column 21"},
        {R"({"media":-1,"width":2,"height":3})",
         "invalid value: integer `-1`, expected u32 at line 1 column 11"},
        {R"({"media":1,"width":2.5,"height":3})",
         "invalid type: floating point `2.5`, expected i64 at line 1 column 22"},
    };
    check_json_cases<InlineImage>(images);
}

// Only the target is required, so an array holding just the target is a full link. A false field
// and a null tooltip are left out on writing.
TEST(HyperlinkJson, TargetsTooltipsAndFields) {
    // The url and bookmark targets carry a plain string, but email carries a map in which address
    // is required and subject may be null. The array form of a target needs both tag and value:
    // ["bookmark"] stops with length 1, reported at its closing bracket in column 22.
    const JsonCase links[] = {
        {R"({"target":{"kind":"url","value":"x"}})", R"({"target":{"kind":"url","value":"x"}})"},
        {R"({"target":{"kind":"bookmark","value":"x"},"field":false,"tooltip":null})",
         R"({"target":{"kind":"bookmark","value":"x"}})"},
        {R"({"field":true,"tooltip":"t","target":{"value":"x","kind":"url"}})",
         R"({"target":{"kind":"url","value":"x"},"tooltip":"t","field":true})"},
        {R"({"tooltip":"x"})", "missing field `target` at line 1 column 15"},
        {R"({"target":{"kind":"url"}})", "missing field `value` at line 1 column 24"},
        {R"({"target":{"kind":"web","value":"x"}})",
         "unknown variant `web`, expected one of `url`, `bookmark`, `email` at line 1 column 23"},
        {R"({"target":["bookmark"]})",
         "invalid length 1, expected adjacently tagged enum LinkTarget at line 1 column 22"},
        {R"({"target":{"kind":"email","value":{"address":"a@b","subject":null}}})",
         R"({"target":{"kind":"email","value":{"address":"a@b"}}})"},
        {R"({"target":{"kind":"email","value":["x"]}})",
         "invalid type: sequence, expected struct variant LinkTarget::Email at line 1 column 34"},
        {R"({"target":{"kind":"email","value":{"subject":"x"}}})",
         "missing field `address` at line 1 column 49"},
        {R"({"target":null})",
         "invalid type: null, expected adjacently tagged enum LinkTarget at line 1 column 14"},
        {R"([{"kind":"url","value":"x"}])", R"({"target":{"kind":"url","value":"x"}})"},
        {"[]", "invalid length 0, expected struct Hyperlink with 3 elements at line 1 column 2"},
    };
    check_json_cases<Hyperlink>(links);
}

} // namespace
} // namespace fennory::model
