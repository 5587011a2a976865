/*
 * Checks how enumerations written by name and variants tagged by kind are read from JSON by two
 * routes: straight from the text, and from a value buffered beforehand. Each table row pairs a
 * text with the result expected of each route, and a loop feeds the text to from_text and
 * from_value, which boil a read down to "ok" or the error's words. The routes mostly agree, but
 * the text route adds a line and column and is stricter in a few places, which the rows pin down.
 * A row that says "ok" shows only that the read succeeded, so separate checks after the tables
 * compare the values themselves.
 */
#include "test_records.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::json::test {
namespace {

TEST(UnitEnum, FormsAndFaultsOnBothPaths) {
    // Columns count from 1 and show how far reading had come. In {"superscript":{}} the brace is
    // byte 16 but has only been looked at, so the error says 15; in {"superscript":1} the digit at
    // 16 has been consumed, so it says 16. An object with no key or with two gives one message on
    // the value route, while the text route stops at the byte that breaks the form, such as the
    // comma at column 17. A "parse: " result comes from buffering and keeps its position.
    const Case cases[] = {
        {R"("superscript")", "ok", "ok"},
        {R"({"superscript":null})", "ok", "ok"},
        {R"( { "superscript" : null } )", "ok", "ok"},
        {R"("sup\u0065rscript")", "ok", "ok"},
        {R"({"superscript":{}})", "invalid type: map, expected unit at line 1 column 15", "ok"},
        {R"({"superscript":1})", "invalid type: integer `1`, expected unit at line 1 column 16",
         "invalid type: integer `1`, expected unit"},
        {R"({"superscript":"x\"y"})",
         "invalid type: string \"x\\\"y\", expected unit at line 1 column 21",
         "invalid type: string \"x\\\"y\", expected unit"},
        {R"({"superscript":nul})", "expected ident at line 1 column 19",
         "parse: expected ident at line 1 column 19"},
        {"{}", "expected value at line 1 column 2",
         "invalid value: map, expected map with a single key"},
        {R"({"baseline":null,"subscript":null})", "expected value at line 1 column 17",
         "invalid value: map, expected map with a single key"},
        {R"({1:null})", "key must be a string at line 1 column 2",
         "parse: key must be a string at line 1 column 2"},
        {R"({"baseline" null})", "expected `:` at line 1 column 13",
         "parse: expected `:` at line 1 column 13"},
        {R"({"baseline":null)", "EOF while parsing an object at line 1 column 16",
         "parse: EOF while parsing an object at line 1 column 16"},
        {"1", "expected value at line 1 column 1",
         "invalid type: integer `1`, expected string or map"},
        {"true", "expected value at line 1 column 1",
         "invalid type: boolean `true`, expected string or map"},
        {"1.5", "expected value at line 1 column 1",
         "invalid type: floating point `1.5`, expected string or map"},
        {R"(["baseline"])", "expected value at line 1 column 1",
         "invalid type: sequence, expected string or map"},
        {"null", "expected value at line 1 column 1", "invalid type: null, expected string or map"},
        {R"("Superscript")",
         "unknown variant `Superscript`, expected one of `baseline`, `superscript`, `subscript` at "
         "line 1 column 13",
         "unknown variant `Superscript`, expected one of `baseline`, `superscript`, `subscript`"},
        {R"({"Superscript":1})",
         "unknown variant `Superscript`, expected one of `baseline`, `superscript`, `subscript` at "
         "line 1 column 14",
         "unknown variant `Superscript`, expected one of `baseline`, `superscript`, `subscript`"},
        {R"("")",
         "unknown variant ``, expected one of `baseline`, `superscript`, `subscript` at line 1 "
         "column 2",
         "unknown variant ``, expected one of `baseline`, `superscript`, `subscript`"},
    };
    // Both routes run on the same text, and the text is streamed into each check because a failure
    // inside the loop would not otherwise tell which row it belongs to.
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<RunVerticalAlign>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<RunVerticalAlign>(c.text), c.from_value) << c.text;
    }
    EXPECT_EQ(read_json<RunVerticalAlign>(R"({"subscript":null})"), RunVerticalAlign::subscript);
    // The list of names is worded by its length: one name stands alone, two are joined by "or",
    // and longer lists follow "one of". Column 10 is the closing quotation mark, after one mark
    // and eight letters.
    EXPECT_EQ(from_text<Orientation>(R"("Portrait")"),
              "unknown variant `Portrait`, expected `portrait` or `landscape` at line 1 column 10");
    EXPECT_EQ(from_value<Only>(R"("x")"), "unknown variant `x`, expected `only`");
    EXPECT_EQ(from_text<ThemeColorSlot>(R"("followedHyperlink")"), "ok");
    // With twelve names the message is long, so only its first 36 bytes are compared: 16 up to the
    // opening backtick, 18 for the quoted name, and 2 for the comma and space.
    EXPECT_EQ(from_text<ThemeColorSlot>(R"("followedHyperlin")").substr(0, 36),
              "unknown variant `followedHyperlin`, ");

    std::string out;
    // The name is written as a JSON string, quotation marks included.
    write_name(out, RunVerticalAlign::superscript);
    EXPECT_EQ(out, R"("superscript")");
}

// The two keys may come in either order, which moves the position of a fault. With the kind known,
// a wrong value fails where it stands, at column 24 for {"kind":"auto","value":1}. A value that
// comes first has to wait for its kind, so {"value":5,"kind":"theme"} fails at column 26, the end
// of the object. Broken syntax in a waiting value is still reported on the spot, as the brace in
// [1,} is at column 13.
TEST(TaggedEnum, ColorOnBothPaths) {
    // A second kind or value key is refused once the key is read, even if both values agree.
    // Unknown keys are skipped with their contents, so the kind inside "b" is no duplicate. An
    // array stands for the kind and then the value and needs exactly two elements. There the value
    // route also takes a kind by index: 2 is theme, and 3 is out of range for three kinds. The
    // {"auto":null} form, accepted under the kind key, is refused as an array element.
    const Case cases[] = {
        {R"({"kind":"auto"})", "ok", "ok"},
        {R"({"value":null,"kind":"auto"})", "ok", "ok"},
        {R"({"kind":"auto","value":null})", "ok", "ok"},
        {R"({"kind":{"auto":null}})", "ok", "ok"},
        {R"({"kind":{"rgb":null},"value":"00FF00"})", "ok", "ok"},
        {R"({"kind":{"auto":{}}})", "invalid type: map, expected unit at line 1 column 16", "ok"},
        {R"({"kind":{}})", "expected value at line 1 column 10",
         "invalid value: map, expected map with a single key"},
        {R"({"kind":1})", "expected value at line 1 column 9",
         "invalid type: integer `1`, expected string or map"},
        {R"({"kind":"rgb"})", "missing field `value` at line 1 column 14", "missing field `value`"},
        {R"({"kind":"auto","value":1})",
         "invalid type: integer `1`, expected unit variant Color::Auto at line 1 column 24",
         "invalid type: integer `1`, expected unit variant Color::Auto"},
        {R"({"kind":"rgb","value":"FF0000"})", "ok", "ok"},
        {R"({"kind":"rgb","value":"zz"})", "invalid colour `zz` at line 1 column 26",
         "invalid colour `zz`"},
        {R"({"kind":"theme","value":{"slot":"accent1","tint":0.25}})", "ok", "ok"},
        {R"({"kind":"theme","value":{"slot":"accent1","tint":0}})", "ok", "ok"},
        {R"({"kind":"theme","value":{"slot":"accent1"}})",
         "missing field `tint` at line 1 column 42", "missing field `tint`"},
        {R"({"kind":"theme","value":{"tint":0.25}})", "missing field `slot` at line 1 column 37",
         "missing field `slot`"},
        {R"({"kind":"theme","value":["accent1",0.5]})",
         "invalid type: sequence, expected struct variant Color::Theme at line 1 column 24",
         "invalid type: sequence, expected struct variant Color::Theme"},
        {R"({"value":5,"kind":"theme"})",
         "invalid type: integer `5`, expected struct variant Color::Theme at line 1 column 26",
         "invalid type: integer `5`, expected struct variant Color::Theme"},
        {R"({"value":[1,},"kind":"theme"})", "expected value at line 1 column 13",
         "parse: expected value at line 1 column 13"},
        {R"({"kind":"auto","kind":"auto"})", "duplicate field `kind` at line 1 column 21",
         "duplicate field `kind`"},
        {R"({"kind":"rgb","value":"00FF00","kind":"rgb"})",
         "duplicate field `kind` at line 1 column 37", "duplicate field `kind`"},
        {R"({"value":null,"value":null})", "duplicate field `value` at line 1 column 21",
         "duplicate field `value`"},
        {R"({"kind":"auto","value":null,"value":null})",
         "duplicate field `value` at line 1 column 35", "duplicate field `value`"},
        {"{}", "missing field `kind` at line 1 column 2", "missing field `kind`"},
        {R"({"x":1})", "missing field `kind` at line 1 column 7", "missing field `kind`"},
        {R"({"value":"FF0000"})", "missing field `kind` at line 1 column 18",
         "missing field `kind`"},
        {R"({"kind":"Auto"})",
         "unknown variant `Auto`, expected one of `auto`, `rgb`, `theme` at line 1 column 14",
         "unknown variant `Auto`, expected one of `auto`, `rgb`, `theme`"},
        {R"({"a":[1],"kind":"rgb","b":{"kind":2},"value":"00FF00","c":null})", "ok", "ok"},
        {R"(["auto"])",
         "invalid length 1, expected adjacently tagged enum Color at line 1 column 8",
         "invalid length 1, expected adjacently tagged enum Color"},
        {R"(["auto",null])", "ok", "ok"},
        {"[]", "invalid length 0, expected adjacently tagged enum Color at line 1 column 2",
         "invalid length 0, expected adjacently tagged enum Color"},
        {R"([2,{"slot":"dark1","tint":1}])",
         "invalid type: integer `2`, expected variant identifier at line 1 column 2", "ok"},
        {"[3,null]", "invalid type: integer `3`, expected variant identifier at line 1 column 2",
         "invalid value: integer `3`, expected variant index 0 <= i < 3"},
        {R"([{"auto":null},null])",
         "invalid type: map, expected variant identifier at line 1 column 1",
         "invalid type: map, expected variant identifier"},
        {R"(["rgb","FF0000",3])", "trailing characters at line 1 column 17",
         "invalid length 3, expected 2 elements in sequence"},
        {R"(["rgb","FF0000",])", "trailing comma at line 1 column 17",
         "parse: trailing comma at line 1 column 17"},
        {R"(["rgb","FF0000")", "EOF while parsing a list at line 1 column 15",
         "parse: EOF while parsing a list at line 1 column 15"},
        {R"("auto")",
         "invalid type: string \"auto\", expected adjacently tagged enum Color at line 1 column 6",
         "invalid type: string \"auto\", expected adjacently tagged enum Color"},
        {"null", "invalid type: null, expected adjacently tagged enum Color at line 1 column 4",
         "invalid type: null, expected adjacently tagged enum Color"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<Color>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Color>(c.text), c.from_value) << c.text;
    }
    // The value comes before its kind here, so this also checks that a waiting value is converted
    // properly once the kind is known.
    EXPECT_EQ(read_json<Color>(R"({"value":"0A0B0C","kind":"rgb"})"), Color{ColorRgb{0x0A0B0C}});
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // an argument. A tint of 7.5 is accepted, so reading sets no upper limit of 1.
    EXPECT_EQ(read_json<Color>(R"(["theme",{"slot":"accent2","tint":7.5}])"),
              Color{(ColorTheme{ThemeColorSlot::accent2, 7.5})});
    EXPECT_EQ(read_json<Color>(R"({"kind":"rgb","value":"FFFFFF"})"), Color{ColorRgb{0xFFFFFF}});
}

// The kinds of FontFace hold a plain string or an enumeration instead of a struct, so faults
// inside the value are those of the enumeration itself.
TEST(TaggedEnum, ValueKindsAndStructVariants) {
    EXPECT_EQ(read_json<FontFace>(R"({"kind":"named","value":"Arial"})"),
              FontFace{std::string("Arial")});
    EXPECT_EQ(from_text<FontFace>(R"({"kind":"name","value":"Arial"})"),
              "unknown variant `name`, expected `named` or `theme` at line 1 column 14");
    // The trailing space counts as part of the name; nothing is trimmed before the lookup.
    EXPECT_EQ(from_value<FontFace>(R"({"kind":"theme","value":"majorLatin "})"),
              "unknown variant `majorLatin `, expected `majorLatin` or `minorLatin`");
    // The value route's tolerance for an empty object in place of null holds for an enumeration
    // nested in a tagged value too.
    EXPECT_EQ(from_value<FontFace>(R"({"value":{"minorLatin":{}},"kind":"theme"})"), "ok");

    // Null leaves an optional number empty, but current is a plain bool and refuses null although
    // its key may be missing. The first number past a range fails: 4294967296 for u32 and 256 for
    // u8. When two faults meet, the earlier one in the text wins: a 5 under the first identifier
    // fails at column 37 before the second key is seen, while a 5 under the second is not reached,
    // because the repeated key already fails at column 52.
    const Case cases[] = {
        {R"({"kind":"page"})", "ok", "ok"},
        {R"({"kind":"seq","value":{"identifier":"Figure","reset":null,"headingReset":null}})", "ok",
         "ok"},
        {R"({"kind":"seq","value":{}})", "missing field `identifier` at line 1 column 24",
         "missing field `identifier`"},
        {R"({"kind":"seq","value":{"identifier":"x","reset":4294967296}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 58",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"kind":"seq","value":{"identifier":"x","reset":-1}})",
         "invalid value: integer `-1`, expected u32 at line 1 column 50",
         "invalid value: integer `-1`, expected u32"},
        {R"({"kind":"seq","value":{"identifier":"x","headingReset":256}})",
         "invalid value: integer `256`, expected u8 at line 1 column 58",
         "invalid value: integer `256`, expected u8"},
        {R"({"kind":"seq","value":{"identifier":"x","reset":null,"reset":3}})",
         "duplicate field `reset` at line 1 column 60", "duplicate field `reset`"},
        {R"({"kind":"seq","value":{"identifier":5,"identifier":"x"}})",
         "invalid type: integer `5`, expected a string at line 1 column 37",
         "invalid type: integer `5`, expected a string"},
        {R"({"kind":"seq","value":{"identifier":"x","identifier":5}})",
         "duplicate field `identifier` at line 1 column 52", "duplicate field `identifier`"},
        {R"({"kind":"seq","value":{"identifier":"x","current":null}})",
         "invalid type: null, expected a boolean at line 1 column 54",
         "invalid type: null, expected a boolean"},
        {R"({"kind":"seq","value":["Figure"]})",
         "invalid type: sequence, expected struct variant FieldKind::Seq at line 1 column 22",
         "invalid type: sequence, expected struct variant FieldKind::Seq"},
        {R"({"kind":"seq","value":null})",
         "invalid type: null, expected struct variant FieldKind::Seq at line 1 column 26",
         "invalid type: null, expected struct variant FieldKind::Seq"},
        {R"({"kind":"page","value":{}})",
         "invalid type: map, expected unit variant FieldKind::Page at line 1 column 23",
         "invalid type: map, expected unit variant FieldKind::Page"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<FieldKind>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<FieldKind>(c.text), c.from_value) << c.text;
    }
    // Leaving out reset checks that a missing key gives an empty optional. The parentheses again
    // shield the commas from the macro.
    EXPECT_EQ(
        read_json<FieldKind>(
            R"({"kind":"seq","value":{"identifier":"Table","current":true,"headingReset":2}})"),
        FieldKind{(FieldSeq{"Table", std::nullopt, true, 2})});
}

// The key may be missing, which leaves the optional empty, but a null that is present goes on to
// the fault Color gives for null instead of standing for "no colour".
TEST(TaggedEnum, OptionalMembersThatRefuseNull) {
    EXPECT_EQ(read_json<Separators>("{}"), Separators{});
    EXPECT_EQ(read_json<Separators>(R"({"footnote":{"kind":"auto"}})"),
              Separators{Color{ColorAuto{}}});
    EXPECT_EQ(from_text<Separators>(R"({"footnote":null})"),
              "invalid type: null, expected adjacently tagged enum Color at line 1 column 16");
    EXPECT_EQ(from_value<Separators>(R"({"footnote":null})"),
              "invalid type: null, expected adjacently tagged enum Color");
}

} // namespace
} // namespace fennory::json::test
