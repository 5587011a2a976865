// Picture and drawing commands, and shape-path queries.

#include "decode/image.hpp"
#include "decode/support.hpp"

#include <gtest/gtest.h>

namespace fennory::write {
namespace {

using fixtures::Case;
using fixtures::check;

// Decodes picture commands, drawing commands and shape-path queries from objects and arrays, and
// compares the values or the exact error texts. The two command tests hand their tables to the
// shared check helper. The query test parses and reads its rows directly, and also writes accepted
// values back to JSON to read them a second time. An object that lacks a required member is
// reported by field name, an array by the length at which it ran out.
TEST(ImageCommandDecoding, ObjectAndArrayForms) {
    // The offset is not set here, so the row's 0 also pins the default.
    const InsertImage png{
        .block = 7, .contentType = "image/png", .bytesBase64 = "AAAA", .width = 100, .height = 50};
    // Decoding checks types, not meaning: "%%" is kept as the base64 text, a height of -1 passes,
    // and the spaces around "  Logo  " stay. A width of 12.5 fails because the member is an i64.
    // For setImageAlt, [7,2] may stop early and nulls give the same value, but "" and false are
    // stored as present values, distinct from null. Repeating a member is an error even in an
    // otherwise complete object, as with the second "width".
    const Case cases[] = {
        {"insertImage", R"([7,0,"image/png","AAAA",100,50])", png, ""},
        {"insertImage",
         R"([7,0,"image/png","AAAA"])",
         {},
         "invalid length 4, expected struct variant WriteCommand::InsertImage with 7 elements"},
        {"insertImage",
         R"({"block":7,"offset":0,"contentType":"x","bytesBase64":"%%","width":0,"height":-1,"alt":"a"})",
         InsertImage{.block = 7, .contentType = "x", .bytesBase64 = "%%", .height = -1, .alt = "a"},
         ""},
        {"insertImage",
         R"({"block":7,"offset":0,"contentType":"x","bytesBase64":"","width":12.5,"height":1})",
         {},
         "invalid type: floating point `12.5`, expected i64"},
        {"insertImage",
         R"({"block":7,"offset":0,"bytesBase64":"AAAA","width":1})",
         {},
         "missing field `contentType`"},
        {"setImageAlt", R"({"block":7,"offset":2})", SetImageAlt{.block = 7, .offset = 2}, ""},
        {"setImageAlt", R"([7,2])", SetImageAlt{.block = 7, .offset = 2}, ""},
        {"setImageAlt", R"([7,2,null,null])", SetImageAlt{.block = 7, .offset = 2}, ""},
        {"setImageAlt", R"([7,2,"",false])",
         SetImageAlt{.block = 7, .offset = 2, .alt = "", .decorative = false}, ""},
        {"setImageMeta", R"({"block":7,"offset":2,"name":"  Logo  "})",
         SetImageMeta{.block = 7, .offset = 2, .name = "  Logo  "}, ""},
        {"setImageMeta",
         R"([7])",
         {},
         "invalid length 1, expected struct variant WriteCommand::SetImageMeta with 4 elements"},
        {"setImageSize",
         R"({"block":7,"offset":2,"width":100,"height":100,"width":200})",
         {},
         "duplicate field `width`"},
        {"setImageSize", R"([7,2,0,0])", SetImageSize{.block = 7, .offset = 2}, ""},
        {"setImageWrap", R"({"block":3,"offset":1})", {}, "missing field `wrap`"},
        {"setImageAnchor", R"([3,1])", SetImageAnchor{.block = 3, .offset = 1}, ""},
        {"setImageLink", R"({"block":3,"offset":1,"link":null})",
         SetImageLink{.block = 3, .offset = 1}, ""},
        {"setImageFormat", R"({"block":3,"offset":1})", {}, "missing field `format`"},
        {"setImageFormat",
         R"([3,1])",
         {},
         "invalid length 2, expected struct variant WriteCommand::SetImageFormat with 3 elements"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(DrawingCommandDecoding, ObjectAndArrayForms) {
    // Leaving out "blocks" is treated differently by form: the object without it decodes, and so
    // does [3,1,null], but [3,1] fails at length 2 because the array must hold that element. This
    // differs from setImageAlt, whose trailing members may be dropped. An empty "blocks" list
    // gives an engaged empty vector, not the absent value that null gives.
    const Case cases[] = {
        // "kind" has a default, so the array is found short at "preset".
        {"insertDrawing",
         R"([3,0])",
         {},
         "invalid length 3, expected struct variant WriteCommand::InsertDrawing with 8 elements"},
        {"insertDrawing",
         R"({"block":3,"offset":0,"width":100,"height":50})",
         {},
         "missing field `preset`"},
        {"setDrawingText", R"({"block":3,"offset":1})", SetDrawingText{.block = 3, .offset = 1},
         ""},
        {"setDrawingText", R"([3,1,null])", SetDrawingText{.block = 3, .offset = 1}, ""},
        {"setDrawingText",
         R"([3,1])",
         {},
         "invalid length 2, expected struct variant WriteCommand::SetDrawingText with 3 elements"},
        {"setDrawingText", R"({"block":3,"offset":1,"blocks":[]})",
         SetDrawingText{.block = 3, .offset = 1, .blocks = std::vector<NewBlock>{}}, ""},
        {"setDrawingProps",
         R"({"block":3,"offset":1,"block":4,"drawing":{}})",
         {},
         "duplicate field `block`"},
        {"setDrawingProps", R"({"block":3,"offset":1})", {}, "missing field `drawing`"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST(ShapePathQueryDecoding, ObjectAndArrayForms) {
    // The query is engaged for rows that must decode and empty for rows that must fail with the
    // given error.
    struct QueryCase {
        std::string_view json;
        std::optional<ShapePathQuery> query;
        std::string_view error;
    };
    // The sizes are f64, so both 100 and 80.5 are read, but the string "100" is not converted.
    // "adjust" may be left out, yet null is refused because it is a map and not an optional.
    // Inside that map a repeated key is allowed and the last value wins, so "adj" ends as 2000,
    // unlike a repeated struct field, which is an error.
    const QueryCase cases[] = {
        {R"({"preset":"rect","w":100,"h":50})", ShapePathQuery{.preset = "rect", .w = 100, .h = 50},
         ""},
        {R"(["roundRect",80.5,40])", ShapePathQuery{.preset = "roundRect", .w = 80.5, .h = 40}, ""},
        {R"(["rect",10])", {}, "invalid length 2, expected struct ShapePathQuery with 4 elements"},
        {R"({"preset":"rect","w":"100","h":1})", {}, "invalid type: string \"100\", expected f64"},
        {R"({"preset":"rect","w":1,"h":1,"adjust":null})",
         {},
         "invalid type: null, expected a map"},
        {R"({"preset":"roundRect","w":1,"h":1,"adjust":{"adj":1000,"adj":2000}})",
         ShapePathQuery{.preset = "roundRect", .w = 1, .h = 1, .adjust = {{"adj", 2000}}}, ""},
        {R"({"preset":"rect","w":1,"h":1,"adjust":{"adj":1.5}})",
         {},
         "invalid type: floating point `1.5`, expected i64"},
        {R"({"preset":"rect","w":1})", {}, "missing field `h`"},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.json);
        auto buffered = json::parse_buffered(c.json);
        ASSERT_TRUE(buffered);
        auto got = json::read_value<ShapePathQuery>(buffered->root());
        if (c.query) {
            ASSERT_TRUE(got) << got.error().text();
            EXPECT_EQ(*got, *c.query);
            // Reading back what was just written shows that the writer and reader agree on this
            // value, including a filled "adjust" map.
            auto again = json::read_json<ShapePathQuery>(json::write_json(*got));
            ASSERT_TRUE(again) << again.error().text();
            EXPECT_EQ(*again, *got);
        } else {
            ASSERT_FALSE(got);
            EXPECT_EQ(got.error().text(), c.error);
        }
    }
}

} // namespace
} // namespace fennory::write
