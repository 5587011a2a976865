/*
 * Rows of JSON text are read as drawings, text bodies, text chains and pictures, and the result is
 * compared with what the writer gives back or with the reader's error. Each table goes to
 * check_json_cases, which reads a row once straight from the text and once through a buffered
 * value. A row with two strings expects the same outcome on both paths, apart from the position in
 * an error. A third string gives the buffered outcome where the paths differ.
 */
#include "fennory/model.hpp"
#include "json_cases.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

using fixtures::check_json_cases;
using fixtures::JsonCase;

// A member equal to its default is not written back, so a full input can shrink: the second row
// loses kind, rotation, x and line but keeps y, which is -5. The default line is dropped only as a
// whole; adding a dash brings its fill and width back too.
TEST(DrawingJson, RequiredMembersDefaultsAndWrittenForm) {
    // In array form the number in "invalid length" is the index of the first member that has no
    // default, not the element count: "[7]" fills id, kind falls back to shape, and width at index
    // 2 is missing. The adjust map is written in text order of its keys, so adj10 comes before
    // adj2, and a repeated key keeps its last value, while a repeated record member such as hidden
    // is refused.
    const JsonCase drawings[] = {
        {R"({"id":7,"width":100,"height":200,"preset":"rect"})",
         R"({"id":7,"width":100,"height":200,"preset":"rect"})"},
        {R"({"id":7,"kind":"shape","width":1,"height":2,"preset":"rect","rotation":-0.0,"x":0,"y":-5,"line":{"fill":{"kind":"none"},"width":9525}})",
         R"({"id":7,"width":1,"height":2,"preset":"rect","y":-5})"},
        {R"({"id":7,"kind":{"textBox":null},"width":1,"height":2,"preset":"rect","line":{"fill":{"kind":"none"},"width":9525,"dash":"dot"}})",
         R"({"id":7,"kind":"textBox","width":1,"height":2,"preset":"rect","line":{"fill":{"kind":"none"},"width":9525,"dash":"dot"}})"},
        {R"({"id":7,"width":1,"height":2,"preset":"ellipse","adjust":{"adj2":2,"adj10":10,"adj1":1,"adj2":3}})",
         R"({"id":7,"width":1,"height":2,"preset":"ellipse","adjust":{"adj1":1,"adj10":10,"adj2":3}})"},
        {R"({"id":7,"width":1,"height":2,"preset":"rect","rotation":90,"name":null,"locked":{"a":[1]}})",
         R"({"id":7,"width":1,"height":2,"rotation":90.0,"preset":"rect"})"},
        {R"({"id":1,"kind":"group","width":1,"height":2,"preset":"rect","children":[{"id":2,"kind":"group","width":1,"height":1,"preset":"rect","children":[{"id":3,"width":1,"height":1,"preset":"rect","x":4}]}]})",
         R"({"id":1,"kind":"group","width":1,"height":2,"preset":"rect","children":[{"id":2,"kind":"group","width":1,"height":1,"preset":"rect","children":[{"id":3,"width":1,"height":1,"preset":"rect","x":4}]}]})"},
        {R"([7,"shape",1,2,null,null,null,0,false,false,"rect"])",
         R"({"id":7,"width":1,"height":2,"preset":"rect"})"},
        {R"([7,"shape",1,2,null,null,null,0,false,false])",
         "invalid length 10, expected struct Drawing with 25 elements at line 1 column 44"},
        {"[7]", "invalid length 2, expected struct Drawing with 25 elements at line 1 column 3"},
        {"{}", "missing field `id` at line 1 column 2"},
        {R"({"id":7,"height":2})", "missing field `width` at line 1 column 19"},
        {R"({"id":7,"kind":"Group","width":1,"height":2,"preset":"rect"})",
         "unknown variant `Group`, expected one of `shape`, `textBox`, `group`, `picture`, "
         "`canvas` at line 1 column 22"},
        {R"({"id":7,"width":1,"height":2,"preset":"rect","fill":null})",
         "invalid type: null, expected adjacently tagged enum ShapeFill at line 1 column 56"},
        {R"({"id":7,"width":1,"height":2,"preset":"rect","adjust":null})",
         "invalid type: null, expected a map at line 1 column 58"},
        {R"({"id":7,"width":1,"height":2,"preset":"rect","hidden":true,"hidden":true})",
         "duplicate field `hidden` at line 1 column 67"},
        {R"({"id":1.5,"width":1,"height":2,"preset":"rect"})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 9"},
    };
    // The record type is named here because the rows hold only strings and nothing could deduce
    // it.
    check_json_cases<Drawing>(drawings);
}

TEST(DrawingJson, TextBodiesChainsAndPictures) {
    // Insets are taken in the order top, bottom, left, right and are left out only when all four
    // match the defaults; a right inset of 0 makes the writer give all four. "[[]]" is a body
    // whose first member, blocks, is empty, whereas "[]" has no blocks at all and fails.
    const JsonCase texts[] = {
        {R"({"blocks":[]})", R"({"blocks":[]})"},
        {R"({"blocks":[],"insets":{"top":45720,"bottom":45720,"left":91440,"right":91440},"verticalAlign":"top","autofit":"none","wrap":true})",
         R"({"blocks":[]})"},
        {R"({"blocks":[],"insets":[45720,45720,91440,0],"autofit":{"resize":null},"wrap":false})",
         R"({"blocks":[],"insets":{"top":45720,"bottom":45720,"left":91440,"right":0},"autofit":"resize","wrap":false})"},
        {"[[]]", R"({"blocks":[]})"},
        {"[]", "invalid length 0, expected struct DrawingText with 5 elements at line 1 column 2"},
        {R"({"wrap":true})", "missing field `blocks` at line 1 column 13"},
        {R"({"blocks":[],"wrap":null})",
         "invalid type: null, expected a boolean at line 1 column 24"},
    };
    check_json_cases<DrawingText>(texts);

    // Both members are required, so seq is written even when 0. The id 4294967296 is one more than
    // a u32 can hold.
    const JsonCase chains[] = {
        {"[3,0]", R"({"id":3,"seq":0})"},
        {R"({"id":3})", "missing field `seq` at line 1 column 8"},
        {R"({"id":4294967296,"seq":0})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 16"},
    };
    check_json_cases<TextChain>(chains);

    // A format whose members are all defaults vanishes from the output, but an empty geometry
    // string stays, since it differs from null. With ten elements for nine members the text reader
    // stops at the tenth and reports trailing characters, while the buffered reader knows the full
    // count and reports that instead.
    const JsonCase pictures[] = {
        {"[7]", R"({"media":7})"},
        {R"({"media":7,"format":{"crop":[0,0,0,0],"shadow":false,"recolor":"none","brightness":0,"border":null,"geometry":null,"softEdge":null,"bevel":null}})",
         R"({"media":7})"},
        {R"({"media":7,"format":[{},null,"ellipse"]})",
         R"({"media":7,"format":{"geometry":"ellipse"}})"},
        {R"({"media":7,"format":{"geometry":"","softEdge":-3,"recolor":{"washout":null},"bevel":["circle",1,2]}})",
         R"({"media":7,"format":{"geometry":"","recolor":"washout","softEdge":-3,"bevel":{"preset":"circle","width":1,"height":2}}})"},
        {R"({"media":7,"format":{"bevel":["circle",1]}})",
         "invalid length 2, expected struct Bevel with 3 elements at line 1 column 41"},
        {R"({"media":7,"format":{"recolor":"Sepia"}})",
         "unknown variant `Sepia`, expected one of `none`, `grayscale`, `sepia`, `washout`, "
         "`blackWhite` at line 1 column 38"},
        {R"({"media":7,"format":{"brightness":2147483648}})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 44"},
        {R"({"media":7,"format":null})",
         "invalid type: null, expected struct PictureFormat at line 1 column 24"},
        {R"({"format":{}})", "missing field `media` at line 1 column 13"},
        {R"({"media":7,"format":[{},null,null,false,0,0,"none",null,null,0]})",
         "trailing characters at line 1 column 62",
         "invalid length 10, expected 9 elements in sequence"},
        // Null is refused for the record members, in the array form too.
        {R"({"media":7,"format":[null]})",
         "invalid type: null, expected struct Crop at line 1 column 25"},
    };
    check_json_cases<DrawingPicture>(pictures);
}

} // namespace
} // namespace fennory::model
