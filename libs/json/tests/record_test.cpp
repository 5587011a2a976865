/*
 * Checks how records, tuples and variant names are read from and written to JSON, mostly by
 * comparing results and exact fault messages. Many inputs go down two paths: `from_text` reads
 * straight from the text, while `from_value` first buffers the text and then reads the resulting
 * value. Text faults end in a line and column; faults found in a buffered value have none, and
 * those raised while buffering start with "parse: ". Record types defined here get their member
 * tables from `json_record` overloads taking a `tag`, and the order of those tables decides array
 * positions, member indexes and write order.
 */
#include "test_records.hpp"

#include <array>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace fennory::json::test {
namespace {

// The direct reader stops at the first fault it meets, while the buffered path needs the whole
// text to parse before it looks at members. So `{"top":1,"top":[` is a duplicate field on the
// first path and an unfinished list on the second. When several members are missing, the first
// declared is named: with both `top` and `footer` absent the message says `top`.
TEST(Record, MarginsFaultsOnBothPaths) {
    // Columns count the bytes consumed when the fault is raised. In `{"top":1,"top":2}` the second
    // key closes at byte 14, so the duplicate is at 14; with a space before the colon it is at 15,
    // since the space has been passed by then. A scalar of the wrong type is consumed first
    // (`null` ends at column 4), but a wrong `[` is not: `{"top":[1]}` faults at 7, the colon.
    const Case cases[] = {
        {"{}", "missing field `top` at line 1 column 2", "missing field `top`"},
        {"{ }  ", "missing field `top` at line 1 column 3", "missing field `top`"},
        {R"({"top":1,"top":2})", "duplicate field `top` at line 1 column 14",
         "duplicate field `top`"},
        {R"({"top":1,"top" :2})", "duplicate field `top` at line 1 column 15",
         "duplicate field `top`"},
        {R"({"top":1,"top":[)", "duplicate field `top` at line 1 column 14",
         "parse: EOF while parsing a list at line 1 column 16"},
        {R"({"top":1,"right":2,"bottom":3,"left":4,"header":5})",
         "missing field `footer` at line 1 column 50", "missing field `footer`"},
        {R"({"right":2,"bottom":3,"left":4,"header":5})", "missing field `top` at line 1 column 42",
         "missing field `top`"},
        {R"({"Top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6})",
         "missing field `top` at line 1 column 61", "missing field `top`"},
        {"[1,2,3,4,5,6]", "ok", "ok"},
        {"[1,2]", "invalid length 2, expected struct Margins with 6 elements at line 1 column 5",
         "invalid length 2, expected struct Margins with 6 elements"},
        {"[]", "invalid length 0, expected struct Margins with 6 elements at line 1 column 2",
         "invalid length 0, expected struct Margins with 6 elements"},
        {"[1,2,3,4,5,6,7]", "trailing characters at line 1 column 14",
         "invalid length 7, expected 6 elements in sequence"},
        {"[1,2,3,4,5,6,]", "trailing comma at line 1 column 14",
         "parse: trailing comma at line 1 column 14"},
        {"[1,2,3,4,5,6", "EOF while parsing a list at line 1 column 12",
         "parse: EOF while parsing a list at line 1 column 12"},
        {R"("x")", "invalid type: string \"x\", expected struct Margins at line 1 column 3",
         "invalid type: string \"x\", expected struct Margins"},
        {"null", "invalid type: null, expected struct Margins at line 1 column 4",
         "invalid type: null, expected struct Margins"},
        {"7", "invalid type: integer `7`, expected struct Margins at line 1 column 1",
         "invalid type: integer `7`, expected struct Margins"},
        {R"({"top":null})", "invalid type: null, expected i32 at line 1 column 11",
         "invalid type: null, expected i32"},
        {R"({"top":1.5})", "invalid type: floating point `1.5`, expected i32 at line 1 column 10",
         "invalid type: floating point `1.5`, expected i32"},
        {R"({"top":3000000000})",
         "invalid value: integer `3000000000`, expected i32 at line 1 column 17",
         "invalid value: integer `3000000000`, expected i32"},
        {R"({"top":-3000000000})",
         "invalid value: integer `-3000000000`, expected i32 at line 1 column 18",
         "invalid value: integer `-3000000000`, expected i32"},
        {R"({"top":"1"})", "invalid type: string \"1\", expected i32 at line 1 column 10",
         "invalid type: string \"1\", expected i32"},
        {R"({"top":[1]})", "invalid type: sequence, expected i32 at line 1 column 7",
         "invalid type: sequence, expected i32"},
        {R"({"top":1 "right":2})", "expected `,` or `}` at line 1 column 10",
         "parse: expected `,` or `}` at line 1 column 10"},
        {R"({"skip":[1,}],"top":1})", "expected value at line 1 column 12",
         "parse: expected value at line 1 column 12"},
    };
    for (const auto& c : cases) {
        // The input is streamed as the failure message, so a failing row can be told apart from
        // its neighbours in the loop.
        EXPECT_EQ(from_text<Margins>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Margins>(c.text), c.from_value) << c.text;
    }
}

TEST(Record, ReadsKeysInAnyOrderAndSkipsUnknownOnes) {
    const std::string_view text =
        R"({ "footer" : 6, "x":{"deep":[1,{"a":null}],"s":"\"}"}, "header":5,"left":-4,"x":true,)"
        "\n"
        R"("bottom":3,"right":2,"\u0074op":1,"Top":99})";
    // Values are in declared order (top, right, bottom, left, header, footer), not in the order of
    // the keys in the text.
    const Margins expected{1, 2, 3, -4, 5, 6};
    EXPECT_EQ(read_json<Margins>(text), expected);
    auto parsed = parse_buffered(text);
    // Stops the test here if buffering failed, because the next line dereferences the result.
    ASSERT_TRUE(parsed);
    EXPECT_EQ(read_value<Margins>(parsed->root()), expected);
    // The array form has no keys, so elements are matched to members purely by declared position.
    EXPECT_EQ(read_json<Margins>("[1,2,3,-4,5,6]"), expected);
}

// Table has a defaulted `props` between two required members, which separates the rules for
// defaults from those for arrays. For `[7]`, `id` takes the 7, `props` falls back at index 1, and
// `rows` finds nothing at index 2, so the reported length is 2 though the array holds one element.
// A default covers only absence: an explicit `null` for `props` is still a type fault.
TEST(Record, DefaultedAndOptionalMembers) {
    const Case cases[] = {
        // A defaulted member between the last element and a required one moves the count.
        {"[7]", "invalid length 2, expected struct Table with 3 elements at line 1 column 3",
         "invalid length 2, expected struct Table with 3 elements"},
        {"[]", "invalid length 0, expected struct Table with 3 elements at line 1 column 2",
         "invalid length 0, expected struct Table with 3 elements"},
        {"[7,{},[1,2]]", "ok", "ok"},
        {"[7,[],[]]", "ok", "ok"},
        {"[7,{},[],4]", "trailing characters at line 1 column 10",
         "invalid length 4, expected 3 elements in sequence"},
        {R"({"id":7,"rows":[]})", "ok", "ok"},
        {R"({"id":7,"props":null,"rows":[]})",
         "invalid type: null, expected struct TableProperties at line 1 column 20",
         "invalid type: null, expected struct TableProperties"},
        {R"({"id":7,"rows":[1,-1]})",
         "invalid value: integer `-1`, expected u32 at line 1 column 20",
         "invalid value: integer `-1`, expected u32"},
        {R"({"id":7,"rows":{}})", "invalid type: map, expected a sequence at line 1 column 15",
         "invalid type: map, expected a sequence"},
        {R"({"id":7.0,"rows":[]})",
         "invalid type: floating point `7.0`, expected u64 at line 1 column 9",
         "invalid type: floating point `7.0`, expected u64"},
    };
    // Both paths must agree on the fault itself; the expected strings differ in position, and for
    // surplus elements in wording, because the text reader stops at the first extra element
    // whereas a buffered array already knows its full length.
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<Table>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Table>(c.text), c.from_value) << c.text;
    }

    // A record whose members all have defaults reads any shorter array.
    for (std::string_view text :
         {"{}", "[]", "[null]", R"(["s",2,true])", R"({"style":null,"bold":false})"}) {
        EXPECT_EQ(from_text<TableProperties>(text), "ok") << text;
        EXPECT_EQ(from_value<TableProperties>(text), "ok") << text;
    }
    // Nulls fill the three optional members, so the fourth element is what gets refused. Having
    // defaults makes short arrays acceptable but not long ones.
    EXPECT_EQ(from_value<TableProperties>("[null,null,null,1]"),
              "invalid length 4, expected 3 elements in sequence");
    EXPECT_EQ(read_json<TableProperties>(R"(["s",2,true])"), (TableProperties{"s", 2, true}));
    // `scale` is missing and `style` is null, and both end up as `nullopt`: these members don't
    // keep the difference between absent and null.
    EXPECT_EQ(read_json<TableProperties>(R"({"style":null,"bold":false})"),
              (TableProperties{std::nullopt, std::nullopt, false}));

    // `listLabel` may be left out as a key, yet `[1]` fails because its array position must be
    // filled, if only with `null`. A null still counts as having been given, so a second
    // `listLabel` is a duplicate. Integers outside the member's range are value faults (256 for a
    // u8), but 18446744073709551616 is one past the largest u64 and is read as a floating point
    // number, which makes it a type fault.
    const Case paragraph[] = {
        {R"("x")", "invalid type: string \"x\", expected struct Paragraph at line 1 column 3",
         "invalid type: string \"x\", expected struct Paragraph"},
        // An optional member without a default still needs its element.
        {"[1]", "invalid length 1, expected struct Paragraph with 4 elements at line 1 column 3",
         "invalid length 1, expected struct Paragraph with 4 elements"},
        {"[1,null]", "ok", "ok"},
        {R"({"id":1,"listLabel":null})", "ok", "ok"},
        {R"({"id":1,"listLabel":null,"listLabel":"a"})",
         "duplicate field `listLabel` at line 1 column 36", "duplicate field `listLabel`"},
        {R"({"id":1,"listLabel":nulls})", "expected `,` or `}` at line 1 column 25",
         "parse: expected `,` or `}` at line 1 column 25"},
        {R"({"id":1,"listLabel":nul})", "expected ident at line 1 column 24",
         "parse: expected ident at line 1 column 24"},
        {R"({"id":1,"listLabel":Null})", "expected value at line 1 column 21",
         "parse: expected value at line 1 column 21"},
        {R"({"id":1,"level":255})", "ok", "ok"},
        {R"({"id":1,"level":256})", "invalid value: integer `256`, expected u8 at line 1 column 19",
         "invalid value: integer `256`, expected u8"},
        {R"({"id":1,"level":1.0})",
         "invalid type: floating point `1.0`, expected u8 at line 1 column 19",
         "invalid type: floating point `1.0`, expected u8"},
        {R"({"id":1,"keep":null})", "invalid type: null, expected a boolean at line 1 column 19",
         "invalid type: null, expected a boolean"},
        {R"({"id":1,"keep":"true"})",
         "invalid type: string \"true\", expected a boolean at line 1 column 21",
         "invalid type: string \"true\", expected a boolean"},
        // A skipped value is only checked for syntax; a buffered one is converted.
        {R"({"id":1,"big":[1e400,-1e999]})", "ok",
         "parse: number out of range at line 1 column 20"},
        {R"({"id":1,"big":1e})", "invalid number at line 1 column 17",
         "parse: invalid number at line 1 column 17"},
        {R"({"Id":1,"id ":1,"i":1})", "missing field `id` at line 1 column 22",
         "missing field `id`"},
        {R"({"id":18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e+19`, expected u64 at line 1 column 26",
         "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
    };
    // The rows with `1e400` give different outcomes by design: skipping an unknown member checks
    // only the grammar of its numbers, while buffering has to turn each into a double and finds it
    // out of range.
    for (const auto& c : paragraph) {
        EXPECT_EQ(from_text<Paragraph>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Paragraph>(c.text), c.from_value) << c.text;
    }
    // `level` is absent here and must come back as 0, while the members around it take their given
    // values.
    EXPECT_EQ(read_json<Paragraph>(R"({"id":5,"listLabel":"1.","keep":true})"),
              (Paragraph{5, "1.", 0, true}));
    // Three elements are enough for four members because the last one, `keep`, has a default and
    // falls back to false.
    EXPECT_EQ(read_json<Paragraph>("[5,null,3]"), (Paragraph{5, std::nullopt, 3, false}));
}

TEST(Record, StringDescriptionsEscapeControls) {
    EXPECT_EQ(from_value<Margins>(R"("a\"b\\c\u0000\t\n\r\u001b\u007f")"),
              R"(invalid type: string "a\"b\\c\0\t\n\r\u{1b}\u{7f}", expected struct Margins)");
    // The C1 controls too; a no-break space is no control.
    EXPECT_EQ(
        from_value<Margins>(R"("\u0080\u0085\u009f\u00a0\u00e9")"),
        "invalid type: string \"\\u{80}\\u{85}\\u{9f}\xc2\xa0\xc3\xa9\", expected struct Margins");
}

// A member's initialiser in its record is its default when the key is
// missing; a given value replaces it whole.
struct Initialised {
    // Not empty on purpose: a reader that appended to the existing list would give {720, 1} for
    // `[1]`, and one that ignored an empty list would keep 720.
    std::vector<std::uint32_t> tabs = {720};
    // Two of the three members are set so that a merge with given properties would show.
    TableProperties props = {"Grid", std::nullopt, true};
    bool operator==(const Initialised&) const = default;
};
// Found by argument-dependent lookup through the tag's template argument, so it has to sit in the
// record's own namespace. The order of the members here fixes their array positions.
constexpr auto json_record(tag<Initialised>) {
    return record<Initialised>("Initialised",
                               member<&Initialised::tabs>("tabs", Presence::defaulted),
                               member<&Initialised::props>("props", Presence::defaulted));
}

// Giving only `scale` must clear `style` and `bold` to `nullopt` instead of leaving "Grid" and
// true from the initialiser. The buffered path is held to the same result.
TEST(Record, GivenMembersReplaceTheInitialValues) {
    const std::string_view text = R"({"tabs":[1],"props":{"scale":3}})";
    const Initialised expected{{1}, {std::nullopt, 3, std::nullopt}};
    EXPECT_EQ(read_json<Initialised>(text), expected);
    auto parsed = parse_buffered(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(read_value<Initialised>(parsed->root()), expected);
    // The outer array has one element, an empty list for `tabs`, so 720 is gone; `props` has no
    // element and keeps its initial value.
    EXPECT_EQ(read_json<Initialised>("[[]]"), (Initialised{{}, {"Grid", std::nullopt, true}}));
    EXPECT_EQ(read_json<Initialised>("{}"), Initialised{});
}

// A skipped member nests no deeper than a read one, from text as from a
// buffered value: the record opens level 1, the skipped value 126 more.
TEST(Record, UnknownKeysAreSkippedWithinTheDepthLimit) {
    // Builds a Paragraph with an unknown `deep` member nested `levels` deep around a single 1,
    // followed by a known member. Reading `keep` correctly afterwards proves that the skip ended
    // exactly at the close of the nested value.
    const auto deep = [](int levels, std::string_view open) {
        std::string text = R"({"id":1,"deep":)";
        for (int i = 0; i < levels; ++i)
            text += open;
        text += '1';
        for (int i = 0; i < levels; ++i)
            text += open == "[" ? ']' : '}';
        text.append(R"(,"keep":true})");
        return text;
    };
    // Lists and objects are tried separately, since both kinds of container have to count towards
    // the same limit.
    for (const std::string_view open : {"[", R"({"k":)"}) {
        SCOPED_TRACE(open);
        // The prefix `{"id":1,"deep":` is 15 bytes, 126 openers are accepted, and the fault falls
        // on the first byte of the 127th. That gives 15 + 126 + 1 = 142 for `[`, and 15 + 630 + 1
        // = 646 for the five-byte `{"k":`.
        const std::string limit_column = std::to_string(15 + 127 * open.size() - open.size() + 1);
        EXPECT_EQ(read_json<Paragraph>(deep(126, open)), (Paragraph{1, std::nullopt, 0, true}));
        EXPECT_EQ(from_text<Paragraph>(deep(127, open)),
                  "recursion limit exceeded at line 1 column " + limit_column);
        // The same column as for 127 levels shows that reading stops at the limit, so the stack
        // used doesn't grow with the depth of the input.
        EXPECT_EQ(from_text<Paragraph>(deep(100'000, open)),
                  "recursion limit exceeded at line 1 column " + limit_column);
        // Here the limit is hit while buffering, before any record is read, hence the "parse: "
        // prefix with a position.
        EXPECT_EQ(from_value<Paragraph>(deep(127, open)),
                  "parse: recursion limit exceeded at line 1 column " + limit_column);
    }
    EXPECT_EQ(from_value<Paragraph>(deep(126, "[")), "ok");

    std::string unclosed = R"({"id":1,"deep":)";
    // Stays under the depth limit so that the end of input is the fault: 15 prefix bytes plus 100
    // brackets is column 115.
    unclosed.append(100, '[');
    EXPECT_EQ(from_text<Paragraph>(unclosed), "EOF while parsing a list at line 1 column 115");
}

// `value` comes before `kind`, so its type can't be judged until the kind is known. It is held
// meanwhile, and its nesting has to count against the limit as any other would.
TEST(Record, NestingInKnownMembersCountsAgainstTheLimit) {
    // The record opens level 1; a held "value" nests 126 more, then 127 more.
    const auto held = [](int levels) {
        std::string text = R"({"value":)";
        text.append(static_cast<std::size_t>(levels), '[');
        text.append(static_cast<std::size_t>(levels), ']');
        text.append(R"(,"kind":"theme"})");
        return text;
    };
    // A depth of 126 is accepted, so the fault is about the type and comes only after the whole
    // object: 9 bytes of prefix, 252 brackets and the 16 bytes of `,"kind":"theme"}` make column
    // 277.
    EXPECT_EQ(from_text<Color>(held(126)),
              "invalid type: sequence, expected struct variant Color::Theme at line 1 column " +
                  std::to_string(9 + 2 * 126 + 16));
    // One level more fails at once on the 127th bracket, column 136, before `kind` is ever
    // reached.
    EXPECT_EQ(from_text<Color>(held(127)),
              "recursion limit exceeded at line 1 column " + std::to_string(9 + 127));
}

// Covers several shapes in one record: a colour whose `value` precedes its `kind`, a font given as
// a two-element array, and an alignment given as an object with a null. The keys also come in
// another order than the members of TextRun.
TEST(Record, ReadsRecordsInsideRecordsAndLists) {
    const std::string_view text =
        R"({"text":"hi","color":{"value":{"tint":0.5,"slot":"accent1"},"kind":"theme"},"font":["theme","minorLatin"],"verticalAlign":{"subscript":null}})";
    const TextRun expected{ColorTheme{ThemeColorSlot::accent1, 0.5},
                           FontFace{ThemeFontSlot::minor_latin}, RunVerticalAlign::subscript, "hi"};
    EXPECT_EQ(read_json<TextRun>(text), expected);
    auto parsed = parse_buffered(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(read_value<TextRun>(parsed->root()), expected);

    // Explicit nulls for the optional members and an empty text equal a default-constructed run.
    EXPECT_EQ(read_json<TextRun>(R"({"text":"","color":null,"font":null,"verticalAlign":null})"),
              TextRun{});
    // Positions stay relative to the whole text, not to the element: the second record starts at
    // column 16 and closes at 24. `right` is named as the first member missing after `top`.
    EXPECT_EQ(read_json<std::vector<Margins>>("[[1,2,3,4,5,6],{\"top\":1}]").error().text(),
              "missing field `right` at line 1 column 24");
}

} // namespace
} // namespace fennory::json::test

namespace fennory::json::test {
namespace {

// For an optional member it is presence that decides, not the content: an empty style, a zero
// scale and a false flag are written once they are set. Table drops `props` when it equals the
// default but still writes an empty `rows`, which the reader requires. Paragraph writes `level`
// even at 0, although reading tolerates its absence, and leaves out `keep` when false.
TEST(RecordWriter, WritesMembersInOrderLeavingOutAbsentAndDefaultOnes) {
    EXPECT_EQ(write_json(Margins{1, 2, 3, -4, 5, 6}),
              R"({"top":1,"right":2,"bottom":3,"left":-4,"header":5,"footer":6})");
    EXPECT_EQ(write_json(TableProperties{}), "{}");
    EXPECT_EQ(write_json(TableProperties{"", 0, false}), R"({"style":"","scale":0,"bold":false})");
    EXPECT_EQ(write_json(Table{7, {}, {1, 2}}), R"({"id":7,"rows":[1,2]})");
    EXPECT_EQ(write_json(Table{7, {"Grid", std::nullopt, std::nullopt}, {}}),
              R"({"id":7,"props":{"style":"Grid"},"rows":[]})");
    EXPECT_EQ(write_json(Paragraph{1, std::nullopt, 0, false}), R"({"id":1,"level":0})");
    EXPECT_EQ(write_json(Paragraph{1, "a\"", 2, true}),
              R"({"id":1,"listLabel":"a\"","level":2,"keep":true})");
    EXPECT_EQ(write_json(Separators{}), "{}");
}

// Leaving members out is harmless only if reading restores the same value, so this ties the
// writer's omissions to the reader's defaults. Both reading paths are used on the written text.
TEST(RecordWriter, WhatIsWrittenReadsBackTheSame) {
    // The runs cover the three colour kinds used here, named and theme fonts, and strings with
    // multi-byte UTF-8, a newline and a control character, so escaping is exercised in both
    // directions.
    const std::vector<TextRun> runs = {
        {},
        {Color{ColorAuto{}}, FontFace{std::string("Aptos \xe2\x82\xac")},
         RunVerticalAlign::baseline, "a\nb"},
        {Color{ColorRgb{0x00FF7F}}, FontFace{ThemeFontSlot::major_latin}, std::nullopt, "\x01"},
        {Color{ColorTheme{ThemeColorSlot::followed_hyperlink, -0.25}}, std::nullopt,
         RunVerticalAlign::subscript, ""},
    };
    for (const TextRun& run : runs) {
        const std::string text = write_json(run);
        EXPECT_EQ(read_json<TextRun>(text), run) << text;
        auto parsed = parse_buffered(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(read_value<TextRun>(parsed->root()), run) << text;
    }
    // `bold` stays unset, so the table also checks that a partly filled `props` is written and
    // that the gap reads back as unset.
    Table table;
    table.id = 9;
    table.props.style = "s";
    table.props.scale = 100;
    table.rows = {4, 5};
    EXPECT_EQ(read_json<Table>(write_json(table)), table);
}

// A tuple takes exactly as many elements as it has, with no defaults to fill a short array. A
// wrong container is refused before its first byte is consumed, which is why `{}` faults at column
// 0. As with records, a surplus element is "trailing characters" in text and a length fault in a
// buffered value.
TEST(Tuple, PairsAndTriplesOnBothPaths) {
    using Pair = std::pair<std::uint64_t, std::uint8_t>;
    using Triple = std::tuple<std::uint64_t, std::uint32_t, std::string>;
    const Case pairs[] = {
        {"[1,2]", "ok", "ok"},
        {"[1]", "invalid length 1, expected a tuple of size 2 at line 1 column 3",
         "invalid length 1, expected a tuple of size 2"},
        {"[]", "invalid length 0, expected a tuple of size 2 at line 1 column 2",
         "invalid length 0, expected a tuple of size 2"},
        {"[1,2,3]", "trailing characters at line 1 column 6",
         "invalid length 3, expected 2 elements in sequence"},
        {"{}", "invalid type: map, expected a tuple of size 2 at line 1 column 0",
         "invalid type: map, expected a tuple of size 2"},
        {"[1,256]", "invalid value: integer `256`, expected u8 at line 1 column 6",
         "invalid value: integer `256`, expected u8"},
    };
    for (const auto& c : pairs) {
        EXPECT_EQ(from_text<Pair>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Pair>(c.text), c.from_value) << c.text;
    }
    EXPECT_EQ(read_json<Pair>("[5,7]"), (Pair{5, 7}));
    EXPECT_EQ(read_json<Triple>(R"([1,2,"x"])"), (Triple{1, 2, "x"}));
    EXPECT_EQ(from_value<Triple>("[1,2]"), "invalid length 2, expected a tuple of size 3");
    EXPECT_EQ(from_value<Triple>(R"([1,2,"x",4])"),
              "invalid length 4, expected 3 elements in sequence");
    // The outer list adds nothing to the message; the fault of the failing element comes through
    // as it is.
    EXPECT_EQ(from_value<std::vector<Pair>>("[[1,2],{}]"),
              "invalid type: map, expected a tuple of size 2");
}

TEST(Record, BuiltValuesOfNonFiniteDoublesAreRefused) {
    // Text cannot hold them ("number out of range"); a value built in memory can.
    for (const double bad :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        double out = 0;
        // The value is built directly because no JSON text could produce it. The message shows
        // `null` as the number, the form a non-finite double takes in JSON output here.
        const auto result = read(Value::of_double(bad), out);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(),
                  "invalid value: floating point `null`, expected a finite f64");
    }
    double out = 0;
    // Negative zero is finite and must be accepted; a check for finiteness must not catch it by
    // its sign.
    EXPECT_TRUE(read(Value::of_double(-0.0), out));
    EXPECT_FALSE(read_json<double>("1e400"));
}

// Indexes follow the declared order, with `level` as 2 between those checked, and a key that
// matches nothing yields the member count, 4. Callers can therefore use the result as an index
// only after comparing it with that count.
TEST(Record, KeyMatcherIsExact) {
    EXPECT_EQ(member_index<Paragraph>("id"), 0U);
    EXPECT_EQ(member_index<Paragraph>("listLabel"), 1U);
    EXPECT_EQ(member_index<Paragraph>("keep"), 3U);
    // Near misses in case, in length by one character either way, and the empty key, which would
    // slip through a comparison of prefixes or one that ignores case.
    for (std::string_view other : {"ID", "Id", "id ", "i", "", "listlabel", "keeps"}) {
        EXPECT_EQ(member_index<Paragraph>(other), 4U) << other;
    }
}

// A naming changes how the record is described in faults, not how it is read: Margins still needs
// six elements. The variant is given as `setMargins` and appears in the message as `SetMargins`.
TEST(Record, ReadsUnderAnotherName) {
    const RecordNaming command{"struct variant", "WriteCommand", "setMargins", true};
    Margins margins;
    TextReader in("[1]");
    auto result = read_record(in, margins, command);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "invalid length 1, expected struct variant "
                                     "WriteCommand::SetMargins with 6 elements at line 1 column 3");
    auto parsed = parse_buffered(R"("x")");
    result = read_record(parsed->root(), margins, command);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(),
              R"(invalid type: string "x", expected struct variant WriteCommand::SetMargins)");
}

// The members after a tag that named the record's kind, read inside the
// caller's container: a second tag is a duplicate, other keys as always.
TEST(Record, ReadsTheMembersAfterItsTag) {
    // Mimics a caller that has already recognised the tag. The order matters: the key is peeked
    // before the container is opened, then taken together with its colon and value, so that
    // `read_tagged_rest` starts right after the tag's value.
    const auto rest = [](std::string_view text) -> std::string {
        TextReader in(text);
        Margins margins;
        ShortText key;
        // Peeking succeeds only when the key follows the brace directly; with a space after `{`
        // the caller would have to use another way of reading.
        if (!in.peek_first_short_key(key)) return "no compact first key";
        auto read = read_container(in, '{', [&]() -> Status {
            bool first = true;
            in.take_short_key(first, key);
            if (auto colon = in.read_colon(); !colon) return colon;
            if (auto tag = in.skip_value(); !tag) return tag;
            // The tag's name is passed along because its key has already been consumed, and the
            // reader of the rest couldn't otherwise tell a second one from an unknown key.
            return read_tagged_rest(in, margins, "type");
        });
        if (!read) return read.error().text();
        // Anything left after the closing brace apart from whitespace is a fault, so a rest that
        // stopped too early would show here.
        if (auto end = in.finish(); !end) return end.error().text();
        return margins == Margins{1, 2, 3, 4, 5, 6} ? "ok" : "other margins";
    };
    const std::string_view all = R"("top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6)";
    // The inner `type` belongs to the skipped value of `x` and must not count as a second tag.
    EXPECT_EQ(rest(R"({"type":"m",)" + std::string(all) + R"(,"x":{"type":0}})"), "ok");
    EXPECT_EQ(rest(R"({"type":"m",)" + std::string(all) + R"(,"type":"m"})"),
              "duplicate field `type` at line 1 column 78");
    EXPECT_EQ(rest(R"({"type":"m",)" + std::string(all) + R"(,"t\u0079pe":"m"})"),
              "duplicate field `type` at line 1 column 83");
    EXPECT_EQ(rest(R"({"type":"m","top":1,"right":2})"),
              "missing field `bottom` at line 1 column 30");
    // The tag alone leaves every member missing, so the first is named. The column is that of the
    // closing brace, 12, whatever spaces follow.
    EXPECT_EQ(rest(R"({"type":"m"}        )"), "missing field `top` at line 1 column 12");
    EXPECT_EQ(rest(R"({ "type":"m","top":1,"right":2})"), "no compact first key");
}

// Keys of up to 15 bytes are matched a word at a time in the compact
// form; escaped, unknown, repeated and spaced keys behave as elsewhere.
TEST(Record, CompactKeysMatchAsAnyOthers) {
    // Left without its closing brace so that the last check can complete it.
    const std::string_view all = R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6)";
    // The unknown keys sit close to real ones: `foote` and `footers` are one byte shorter and
    // longer than `footer`, and `fo\"ter` decodes to six bytes as `footer` has, differing only in
    // the third. In the row ending in `"header"}`, the text reader sees the duplicate before it
    // looks for the colon that buffering complains about, both at column 71.
    const Case cases[] = {
        {R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6,"top":7})",
         "duplicate field `top` at line 1 column 66", "duplicate field `top`"},
        {R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer":6,"foote":7,"footers":8,"t\u006fp":9})",
         "duplicate field `top` at line 1 column 93", "duplicate field `top`"},
        {R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"footer" :6,"header"})",
         "duplicate field `header` at line 1 column 71", "parse: expected `:` at line 1 column 71"},
        {R"({"top":1,"right":2,"bottom":3,"left":4,"header":5,"fo\"ter":6,"footer":6})", "ok",
         "ok"},
        {R"({"right":2,"bottom":3,"left":4,"header":5,"footer":6,"to":1,"topp":1,"Top":1})",
         "missing field `top` at line 1 column 77", "missing field `top`"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(from_text<Margins>(c.text), c.from_text) << c.text;
        EXPECT_EQ(from_value<Margins>(c.text), c.from_value) << c.text;
    }
    EXPECT_EQ(read_json<Margins>(std::string(all) + "}"), (Margins{1, 2, 3, 4, 5, 6}));
}

// Elements of 256 bytes and more gather in a scratch list per nesting level
// before they move into their list.
struct Wide {
    std::uint32_t id = 0;
    std::vector<Wide> children;
    // Serves only to push the element past 256 bytes; it is not in the record's member table, so
    // it is neither read nor written.
    std::array<char, 256> padding{};
    bool operator==(const Wide&) const = default;
};
Wide wide(std::uint32_t id) {
    Wide made;
    made.id = id;
    return made;
}
// `Wide` holds a list of itself, so reading one nests lists of wide elements inside each other.
constexpr auto json_record(tag<Wide>) {
    return record<Wide>("Wide", member<&Wide::id>("id"),
                        member<&Wide::children>("children", Presence::defaulted));
}

// Inner lists are read while the outer one is still being gathered, so elements of the two levels
// must not mix. Outer ids count from 1 and inner ids from 1000, which makes a stray element
// visible.
TEST(Record, ListsOfWideElementsReadWholeAtEveryLength) {
    // Returns the JSON text of a list together with the value it should read as; `children` is
    // pasted in as text, and the caller fills it into the expected elements itself.
    const auto list = [](std::size_t count, std::uint32_t from, std::string_view children) {
        std::string text = "[";
        std::vector<Wide> expected;
        for (std::size_t i = 0; i < count; ++i) {
            const auto id = from + static_cast<std::uint32_t>(i);
            text += (i > 0 ? "," : "") + std::string(R"({"id":)") + std::to_string(id) +
                    R"(,"children":)" + std::string(children) + "}";
            expected.push_back(wide(id));
        }
        return std::pair{text + "]", expected};
    };
    for (const std::size_t count : {0, 1, 7, 8, 9, 17, 40}) {
        // The inner length is the outer one modulo 10: 17 outer elements hold 7 children each, 40
        // hold none.
        auto [inner, inner_expected] = list(count % 10, 1000, "[]");
        auto [text, expected] = list(count, 1, inner);
        for (Wide& wide : expected)
            wide.children = inner_expected;
        EXPECT_EQ(read_json<std::vector<Wide>>(text), expected) << text;
    }
    // A failed read leaves nothing behind for the next one.
    EXPECT_EQ(from_text<std::vector<Wide>>(R"([{"id":1},{"id":2},{"id":-3}])"),
              "invalid value: integer `-3`, expected u32 at line 1 column 27");
    // The failed read had already gathered ids 1 and 2; only 4 may appear here.
    EXPECT_EQ(read_json<std::vector<Wide>>(R"([{"id":4}])"), (std::vector<Wide>{wide(4)}));
}

// A member that reads a list of its own record from a text of its own,
// while the list that holds it is being read at the same level.
struct Holder;
// Takes over reading for a single member. It is declared ahead of the body of its text overload,
// which can be written only once Holder is complete and has its member table.
struct Nested {
    static Status read(TextReader& in, std::vector<Holder>& out);
    static Status read(const Value&, std::vector<Holder>&) { return {}; }
};
struct Holder {
    std::uint32_t id = 0;
    std::vector<Holder> nested;
    // As in Wide, this makes the elements large enough to be gathered in a scratch list.
    std::array<char, 256> padding{};
    bool operator==(const Holder&) const = default;
};
Holder holder(std::uint32_t id, std::vector<Holder> nested = {}) {
    Holder made;
    made.id = id;
    made.nested = std::move(nested);
    return made;
}
constexpr auto json_record(tag<Holder>) {
    return record<Holder>("Holder", member<&Holder::id>("id"),
                          member<&Holder::nested, Nested>("nested", Presence::defaulted));
}
// The member arrives as a JSON string whose decoded content is itself a JSON list. That content is
// read by a separate top-level call, and `out` is assigned only when it succeeds, so a fault
// leaves the list as it was.
Status Nested::read(TextReader& in, std::vector<Holder>& out) {
    std::string text;
    if (auto result = json::read(in, text); !result) return result;
    auto inner = read_json<std::vector<Holder>>(text);
    if (!inner) return std::unexpected(std::move(inner.error()));
    out = std::move(*inner);
    return {};
}

// The third element starts its inner read when holders 1 and 2 are already gathered. Were both
// reads to share one scratch list, the inner `[]` could pick those two up or discard them.
TEST(Record, ReadersStartingTextsOfTheirOwnKeepTheOuterList) {
    const auto text =
        R"([{"id":1,"nested":"[{\"id\":10},{\"id\":11}]"},{"id":2},{"id":3,"nested":"[]"}])";
    const std::vector<Holder> expected{holder(1, {holder(10), holder(11)}), holder(2), holder(3)};
    EXPECT_EQ(read_json<std::vector<Holder>>(text), expected);
}

// Text must give a name, and an index there is a type fault; a buffered value may give either. An
// index past the end is a value fault naming the range, while a negative number is refused as the
// wrong type.
TEST(Identifier, NamesFromTextAndNamesOrIndexesFromValues) {
    // Static storage lets the lambdas below use the names without capturing them.
    static constexpr auto kinds = names("undo", "redo");
    const auto text = [](std::string_view input) -> std::string {
        TextReader in(input);
        auto index = read_identifier(in, kinds);
        return index ? std::to_string(*index) : index.error().text();
    };
    const auto value = [](std::string_view input) -> std::string {
        auto parsed = parse_buffered(input);
        auto index = read_identifier(parsed->root(), kinds);
        return index ? std::to_string(*index) : index.error().text();
    };
    EXPECT_EQ(text(R"( "redo")"), "1");
    EXPECT_EQ(text("1"),
              "invalid type: integer `1`, expected variant identifier at line 1 column 1");
    EXPECT_EQ(text(R"("Undo")"),
              "unknown variant `Undo`, expected `undo` or `redo` at line 1 column 6");
    EXPECT_EQ(text(""), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(value("1"), "1");
    EXPECT_EQ(value(R"("undo")"), "0");
    EXPECT_EQ(value("2"), "invalid value: integer `2`, expected variant index 0 <= i < 2");
    EXPECT_EQ(value("-1"), "invalid type: integer `-1`, expected variant identifier");
    EXPECT_EQ(value("null"), "invalid type: null, expected variant identifier");
}

// Names known when compiled are looked up in their hashed table: each is
// found, from text and from a buffered value, and anything else gets what
// the walk over the names gives, message and position included. The names
// share lengths, and some pass the 15 bytes a slot holds.
TEST(Identifier, HashedNamesAnswerAsTheWalkOverTheNames) {
    // Has to be a constant expression because it is passed as a template argument below. The two
    // `setParagraphProp` names differ only in their last byte, beyond the first 15, so equal
    // leading bytes can't settle a match. `exactlyFifteen!` sits right on that boundary, and the
    // empty name is a valid entry.
    static constexpr auto kinds =
        names("undo", "redo", "insertText", "deleteText", "a", "", "setParagraphProps",
              "updateStyleFromSelection", "setParagraphPropz", "exactlyFifteen!");
    // `hashed` picks the table lookup or the plain walk, so that both answer the same input.
    const auto text = [](std::string_view input, bool hashed) -> std::string {
        TextReader in(input);
        auto index = hashed ? read_identifier<kinds>(in) : read_identifier(in, kinds);
        return index ? std::to_string(*index) : index.error().text();
    };
    const auto value = [](std::string_view input, bool hashed) -> std::string {
        auto parsed = parse_buffered(input);
        // One of the inputs is an unterminated string, so a buffering fault is returned as text
        // and compared like the rest.
        if (!parsed) return parsed.error().text();
        auto index = hashed ? read_identifier<kinds>(parsed->root())
                            : read_identifier(parsed->root(), kinds);
        return index ? std::to_string(*index) : index.error().text();
    };
    // Comparing the two lookups can't show that either finds the right name, so the expected index
    // is checked here outright.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const std::string quoted = "\"" + std::string(kinds[i]) + "\"";
        EXPECT_EQ(text(quoted, true), std::to_string(i)) << quoted;
        EXPECT_EQ(value(quoted, true), std::to_string(i)) << quoted;
    }
    const std::string_view others[] = {R"("Undo")",
                                       R"("und")",
                                       R"("undoo")",
                                       R"("insertTexT")",
                                       R"("b")",
                                       R"(" ")",
                                       R"("setParagraphProp")",
                                       R"("setParagraphPropsx")",
                                       R"("updateStyleFromSelectioN")",
                                       R"("exactlyFifteen?")",
                                       R"("exactlyFifteen!!")",
                                       R"("undo\u0000")",
                                       R"("re\u0064o")",
                                       R"("a\"")",
                                       R"(7)",
                                       R"(-1)",
                                       R"(null)",
                                       R"({"undo":null})",
                                       R"(["undo"])",
                                       R"("undo)",
                                       R"("\u00e9")"};
    for (const std::string_view input : others) {
        // The walk serves as the reference, so no messages need spelling out, and a change to
        // their wording affects both sides alike.
        EXPECT_EQ(text(input, true), text(input, false)) << input;
        EXPECT_EQ(value(input, true), value(input, false)) << input;
    }
    // Pins two of the answers literally, since the comparison above would also hold if both
    // lookups were wrong in the same way. With ten names the message lists them after "one of",
    // where two are joined by "or".
    EXPECT_EQ(text(R"("re\u0064o")", true), "1");
    EXPECT_EQ(text(R"("Undo")", true), "unknown variant `Undo`, expected one of `undo`, `redo`, "
                                       "`insertText`, `deleteText`, `a`, ``, `setParagraphProps`, "
                                       "`updateStyleFromSelection`, `setParagraphPropz`, "
                                       "`exactlyFifteen!` at line 1 column 6");
}

} // namespace
} // namespace fennory::json::test
