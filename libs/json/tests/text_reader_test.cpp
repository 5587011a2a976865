/*
 * Checks the reader of JSON text at its lowest level: which texts are accepted, the exact message
 * and position of a fault, how strings are decoded and how numbers are classed. Most tests go
 * through parse_buffered and then walk the value it built; some also read strings directly with
 * read_json. One table of faults serves twice, first as it stands and then with its string rows
 * lengthened, so that a fault is met at many offsets of the reader's faster paths. The last tests
 * look at the buffered value itself, its number kinds, member order and ownership.
 */
#include "fennory/json/read.hpp"
#include "fennory/json/value.hpp"

#include <bit>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fennory::json {
namespace {

// The parsed value is thrown away, so "ok" says only that the text was accepted, not what it was
// read as.
std::string parse_result(std::string_view text) {
    auto parsed = parse_buffered(text);
    return parsed ? "ok" : parsed.error().text();
}

struct Case {
    std::string_view text;
    std::string_view error;
};

const Case syntax_cases[] = {
    {"", "EOF while parsing a value at line 1 column 0"},
    {"\n", "EOF while parsing a value at line 2 column 0"},
    {"  ", "EOF while parsing a value at line 1 column 2"},
    {"[1", "EOF while parsing a list at line 1 column 2"},
    {"[", "EOF while parsing a list at line 1 column 1"},
    {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
    {R"({"a")", "EOF while parsing an object at line 1 column 4"},
    {R"("abc)", "EOF while parsing a string at line 1 column 4"},
    {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
    {"[1,", "EOF while parsing a value at line 1 column 3"},
    {R"({"a":1,)", "EOF while parsing a value at line 1 column 7"},
    {R"({"a" 1})", "expected `:` at line 1 column 6"},
    {"[1 2]", "expected `,` or `]` at line 1 column 4"},
    {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
    {"trUe", "expected ident at line 1 column 3"},
    {"nul", "EOF while parsing a value at line 1 column 3"},
    {"x", "expected value at line 1 column 1"},
    {"[,1]", "expected value at line 1 column 2"},
    {R"("\x")", "invalid escape at line 1 column 3"},
    {R"("\u12G4")", "invalid escape at line 1 column 6"},
    // Four hex digits make no escape of a letter other than "u".
    {R"("\q0041")", "invalid escape at line 1 column 3"},
    {R"("ab\x00e9")", "invalid escape at line 1 column 5"},
    {"\"\\\x01\"", "invalid escape at line 1 column 3"},
    {"\"\\\xc3\xa9\"", "invalid escape at line 1 column 3"},
    {"01", "invalid number at line 1 column 2"},
    {"-", "invalid number at line 1 column 1"},
    {"-a", "invalid number at line 1 column 2"},
    {"1.x", "invalid number at line 1 column 3"},
    {"1.", "EOF while parsing a value at line 1 column 2"},
    {"1e", "EOF while parsing a value at line 1 column 2"},
    {"1e+]", "invalid number at line 1 column 4"},
    {"1e400", "number out of range at line 1 column 5"},
    {"-1.5e999", "number out of range at line 1 column 8"},
    {R"("\uDC00")", "invalid unicode code point at line 1 column 7"},
    {"\"a\x01\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"a\tb\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"{,}", "key must be a string at line 1 column 2"},
    {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
    {"[1,]", "trailing comma at line 1 column 4"},
    {R"({"a":1,})", "trailing comma at line 1 column 8"},
    {"[\n1,\n]", "trailing comma at line 3 column 1"},
    {"1 2", "trailing characters at line 1 column 3"},
    {R"({"type":"undo"}x)", "trailing characters at line 1 column 16"},
    {R"("\uD800x")", "unexpected end of hex escape at line 1 column 8"},
    {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 9"},
    // Bytes that are not UTF-8 inside a string.
    {"\"a\xff\"", "invalid unicode code point at line 1 column 3"},
    {"\"\xc0\xaf\"", "invalid unicode code point at line 1 column 2"},
    {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 3"},
    {"\"\xe2\x82\"", "invalid unicode code point at line 1 column 4"},
    {"\"\xf4\x90\x80\x80\"", "invalid unicode code point at line 1 column 3"},
    {"\"\xe2\x82", "EOF while parsing a string at line 1 column 3"},
    // Columns count bytes, not characters.
    {"[\"\xc3\xa9\" 1]", "expected `,` or `]` at line 1 column 7"},
};

TEST(TextReader, SyntaxFaultsGiveTheirMessageAndPosition) {
    for (const auto& c : syntax_cases)
        EXPECT_EQ(parse_result(c.text), c.error) << "text: " << c.text;
}

// Every faulty string of syntax_cases with `before` put after its opening
// quotation mark gives the same message, its column moved by those bytes.
void expect_string_faults_after(const std::string& before) {
    for (const auto& c : syntax_cases) {
        if (!c.text.starts_with('"')) continue;
        const std::string text = "\"" + before + std::string(c.text.substr(1));
        const std::string_view error = c.error;
        const std::size_t column = error.rfind(' ') + 1;
        const std::string expected =
            std::string(error.substr(0, column)) +
            std::to_string(std::stoul(std::string(error.substr(column))) + before.size());
        EXPECT_EQ(parse_result(text), expected) << "text: " << text;
    }
}

// Long strings pass plain bytes a word at a time; a fault found after
// them, at any offset of a word, is the one the byte-by-byte reading finds.
TEST(TextReader, StringFaultsAfterLongPlainTextKeepTheirPosition) {
    // With words of eight bytes, 24 lengths bring a fault to every offset within a word three
    // times over.
    for (std::size_t length = 1; length <= 24; ++length) {
        const std::string padding(length, 'a');
        expect_string_faults_after(padding);
    }
}

// From the first escape on, a string is decoded as it is checked; a fault
// met while decoding, at any offset of a 16-byte block, is still the one
// the byte-by-byte reading finds, at its position.
TEST(TextReader, StringFaultsAfterAnEscapeKeepTheirPosition) {
    for (const std::string_view lead : {"\\n", "\xc3\xa9\\t", "\\u00e9"}) {
        // Lengths up to 33 go past two whole blocks, so faults also fall on both sides of each
        // block boundary.
        for (std::size_t length = 0; length <= 33; ++length) {
            const std::string before = std::string(lead) + std::string(length, 'a');
            expect_string_faults_after(before);
        }
    }
}

TEST(TextReader, DecodesStringsOfAnyLengthAndMix) {
    struct Decoded {
        std::string_view body; // between the quotation marks
        std::string_view text;
    };
    const Decoded cases[] = {
        {"plain text longer than two words", "plain text longer than two words"},
        {R"(a\"b\\c\/d\be\ff\ng\rh\ti)", "a\"b\\c/d\be\ff\ng\rh\ti"},
        {R"(\u0041\u00e9\u20ac\ud83d\ude00\u0000z)",
         std::string_view("A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\0z", 12)},
        {"\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 \\u0001\\\\ \x7f",
         "\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80 \x01\\ \x7f"},
        {R"(\\\\\\\\\\\\\\\\)", R"(\\\\\\\\)"},
    };
    // An escape first makes the padding pass through the decoding too.
    const Decoded leads[] = {{"", ""}, {R"(\t)", "\t"}, {"\xc3\xa9\\/", "\xc3\xa9/"}};
    for (const auto& c : cases) {
        // Padding on either side moves the escapes across word and block boundaries.
        for (const Decoded& lead : leads) {
            // Seventeen paddings in front cover each offset of a 16-byte block and one more. With
            // five bodies, three leads and four paddings behind, 1020 strings are read, each
            // directly, as a key and as a buffered value.
            for (std::size_t before = 0; before < 17; ++before) {
                for (const std::size_t after : {0, 3, 9, 17}) {
                    const std::string pad_before(before, 'x');
                    const std::string pad_after(after, 'y');
                    const std::string text = "\"" + std::string(lead.body) + pad_before +
                                             std::string(c.body) + pad_after + "\"";
                    const std::string expected =
                        std::string(lead.text) + pad_before + std::string(c.text) + pad_after;
                    EXPECT_EQ(read_json<std::string>(text), expected) << text;
                    // Keys and buffered strings read into the reader's own buffer.
                    auto parsed = parse_buffered("{" + text + ":" + text + "}");
                    // These have to be ASSERTs, as the lines below use the parsed value and its
                    // first member.
                    ASSERT_TRUE(parsed) << text;
                    ASSERT_EQ(parsed->root().members().size(), 1U);
                    EXPECT_EQ(parsed->root().members()[0].key, expected) << text;
                    EXPECT_EQ(parsed->root().members()[0].value.as_string(), expected) << text;
                }
            }
        }
    }
}

// The decoding buffer is kept from string to string and grows as a long
// string needs: a short string after a long one takes only its own text.
TEST(TextReader, DecodesLongStringsAndShortOnesAfterThem) {
    std::string body;
    std::string decoded;
    // One round is 16 bytes of text and decodes to 10, so the long strings have 3200 bytes and
    // decode to 2000.
    for (int i = 0; i < 200; ++i) {
        body += "ab\\\\\\\"\xc3\xa9\\u20ac\\n";
        decoded += "ab\\\"\xc3\xa9\xe2\x82\xac\n";
    }
    // Long and short strings alternate, so leftovers of a long one would show in the short one
    // after it, and the second long one checks that the buffer can be filled again.
    const std::string text = "[\"" + body + "\",\"x\\ty\",\"" + body + "\",\"\\u0041\"]";
    const std::vector<std::string> expected = {decoded, "x\ty", decoded, "A"};
    EXPECT_EQ(read_json<std::vector<std::string>>(text), expected);
    auto parsed = parse_buffered(text);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->root().items().size(), 4U);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(parsed->root().items()[i].as_string(), expected[i]) << i;
}

TEST(TextReader, AcceptsWellFormedValues) {
    for (std::string_view text :
         {"0", "-0", "1.5e-3", "1E+2", "true", "false", "null", "[]", "{}", " [ 1 , {} ] \r\n\t",
          R"({"":""})", "\"\xf0\x9f\x98\x80\xe2\x82\xac\xc3\xa9\"", R"("\u0000\/\b")"}) {
        EXPECT_EQ(parse_result(text), "ok") << text;
    }
}

TEST(TextReader, NestsArraysAndObjects127LevelsDeep) {
    for (const char open : {'[', '{'}) {
        // Builds the given number of open levels around a single 0, so depth is the one thing that
        // varies.
        const auto nested = [open](int levels) {
            std::string text;
            for (int i = 0; i < levels; ++i)
                text += open == '[' ? "[" : R"({"a":)";
            text += "0";
            for (int i = 0; i < levels; ++i)
                text += open == '[' ? ']' : '}';
            return text;
        };
        EXPECT_EQ(parse_result(nested(127)), "ok");
        // The fault is placed on the opening byte of level 128. Each level before it takes one
        // byte for an array or the five of {"a": for an object, which gives column 128 or 636.
        const std::size_t width = open == '[' ? 1 : 5;
        EXPECT_EQ(parse_result(nested(128)),
                  "recursion limit exceeded at line 1 column " + std::to_string(127 * width + 1));
    }
}

TEST(BufferedJson, KeepsNumberKindsStringsAndMemberOrder) {
    auto parsed = parse_buffered(
        R"([18446744073709551615,18446744073709551616,-9223372036854775808,-9223372036854775809,-0,1e-400,2.5,)"
        R"("a\u00e9\ud83d\ude00\"",{"k":1,"k":2,"\u006b":3}])");
    ASSERT_TRUE(parsed) << parsed.error().text();
    // Whole numbers keep an integer kind only within 64 bits: 18446744073709551615 is still
    // unsigned, and one more turns into a double. The same happens just below the lowest signed
    // value. A number too small for a double becomes 0, whereas one too large is an error.
    const auto items = parsed->root().items();
    ASSERT_EQ(items.size(), 9U);
    EXPECT_EQ(items[0].kind(), Kind::unsigned_integer);
    EXPECT_EQ(items[0].as_unsigned(), UINT64_MAX);
    EXPECT_EQ(items[1].kind(), Kind::floating);
    EXPECT_EQ(items[1].as_double(), 18446744073709551616.0);
    EXPECT_EQ(items[2].kind(), Kind::signed_integer);
    EXPECT_EQ(items[2].as_signed(), INT64_MIN);
    EXPECT_EQ(items[3].kind(), Kind::floating);
    // -0 is a floating-point number, not the integer 0.
    EXPECT_EQ(items[4].kind(), Kind::floating);
    // The bits are compared because 0.0 == -0.0 holds, so a plain comparison would miss a lost
    // sign.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(items[4].as_double()),
              std::bit_cast<std::uint64_t>(-0.0));
    EXPECT_EQ(items[5].kind(), Kind::floating);
    EXPECT_EQ(items[5].as_double(), 0.0);
    EXPECT_EQ(items[6].as_double(), 2.5);
    EXPECT_EQ(items[7].as_string(), "a\xc3\xa9\xf0\x9f\x98\x80\"");
    const auto members = items[8].members();
    ASSERT_EQ(members.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(members[i].key, "k");
        EXPECT_EQ(members[i].value.as_unsigned(), i + 1);
    }
}

TEST(BufferedJson, ReadsNumbersAtTheEdgesOfTheDoubleRange) {
    struct Case {
        std::string_view text;
        double value;
    };
    // A zero stays zero whatever its exponent, and an exponent too long for 64 bits must not wrap
    // round. -2e-324 is less than half the smallest double above zero, so it rounds to -0, while
    // 5e-324 rounds to that smallest double.
    const Case cases[] = {
        {"0e999999", 0.0},
        {"-0.000e-99999", -0.0},
        {"1e-99999999999999999999", 0.0},
        {"-2e-324", -0.0},
        {"5e-324", 5e-324},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"-0.0", -0.0},
        {"-0", -0.0},
    };
    for (const auto& c : cases) {
        auto parsed = parse_buffered(c.text);
        ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().text();
        ASSERT_EQ(parsed->root().kind(), Kind::floating) << c.text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed->root().as_double()),
                  std::bit_cast<std::uint64_t>(c.value))
            << c.text;
    }
    EXPECT_EQ(parse_result("1.8e308"), "number out of range at line 1 column 7");
    // Digits alone can pass the range too, without an exponent.
    EXPECT_EQ(parse_result(std::string(400, '9')), "number out of range at line 1 column 400");
}

TEST(BufferedJson, OutlivesTheTextItWasParsedFrom) {
    std::string text = R"({"key\n":["value with \"escapes\"", "plain"]})";
    auto parsed = parse_buffered(text);
    ASSERT_TRUE(parsed);
    // Overwriting the text at the same length makes a view still pointing into it show x's. The
    // string "plain" matters most here, as it has no escapes and could have been left undecoded in
    // place.
    text.assign(text.size(), 'x');
    // The value also has to survive a move of its owner, so everything below is read through the
    // new one.
    BufferedJson moved = std::move(*parsed);
    const Member& member = moved.root().members()[0];
    EXPECT_EQ(member.key, "key\n");
    EXPECT_EQ(member.value.items()[0].as_string(), "value with \"escapes\"");
    EXPECT_EQ(member.value.items()[1].as_string(), "plain");
}

} // namespace
} // namespace fennory::json
