/*
 * Pins down the text library's behaviour at its edges: UTF-8 checking, decoding and repair, scalar
 * counts and offsets, trimming, ASCII case folding, hexadecimal digits and decimal numbers. Most
 * tests walk a table of inputs or sweep a padding length, naming the failing input in the message.
 * The sweeps exist because validation and counting read several bytes at once, so a result could
 * depend on where a character stands relative to a block. There, expected values come from a plain
 * reference loop or from arithmetic on the padding.
 */
#include "fennory/text.hpp"
#include "fennory/text/scalars.hpp"

#include <gtest/gtest.h>
#include <string>

namespace fennory::text {
namespace {

TEST(Utf8Sequence, GivesTheLengthOrTheMaximalIllFormedSubpart) {
    struct Case {
        std::string_view bytes;
        int expected;
    };
    // The magnitude of a negative result is how many bytes one replacement covers. For F0 9F 98
    // the lead asks for three more bytes and the text ends at the third, giving -3; for E0 80 80
    // the second byte already falls below A0, giving -1.
    const Case cases[] = {
        {"a", 1},
        {"\xc3\xa9", 2},
        {"\xe2\x82\xac", 3},
        {"\xf0\x9f\x98\x80", 4},
        {"\x80", -1},             // lone continuation byte
        {"\xc0\x80", -1},         // overlong lead
        {"\xe0\x80\x80", -1},     // overlong: second byte below A0
        {"\xed\xa0\x80", -1},     // surrogate
        {"\xf4\x90\x80\x80", -1}, // above U+10FFFF
        {"\xf5", -1},
        {"\xe2\x82", -2},  // truncated at the end
        {"\xe2\x82x", -2}, // cut short by a non-continuation
        {"\xf0\x9f\x98", -3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_sequence(c.bytes, 0), c.expected) << testing::PrintToString(c.bytes);
}

TEST(Utf8Decoding, RoundTripsEveryKindOfScalarValue) {
    // The values sit on both sides of each change in encoded length (7F/80, 7FF/800) and of the
    // surrogate gap (D7FF/E000), where a wrong bound would show.
    for (const char32_t c : {U'\0', U'A', U'\x7f', U'\x80', U'\x7ff', U'\x800', U'\xd7ff',
                             U'\xe000', U'\xfffd', U'\U00010000', U'\U0010ffff'}) {
        std::string bytes;
        append_utf8(bytes, c);
        char32_t back = 0;
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        EXPECT_EQ(decode_utf8(p, p + bytes.size(), back), bytes.size());
        EXPECT_EQ(back, c);
        EXPECT_TRUE(is_valid_utf8(bytes));
    }
    // These bytes are the three-byte pattern for D800, a surrogate, which decoding must refuse by
    // returning length 0.
    const std::string_view bad = "\xed\xa0\x80";
    char32_t ignored = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bad.data());
    EXPECT_EQ(decode_utf8(p, p + bad.size(), ignored), 0u);
}

TEST(Utf8Validity, ChecksLongAsciiStretchesAndWhatFollowsThem) {
    EXPECT_TRUE(is_valid_utf8(""));
    // The accented letter starts at byte 12, in the second word of the first block, so the scan
    // must jump 8 + 4 bytes to reach it.
    EXPECT_TRUE(is_valid_utf8("twelve bytes\xc3\xa9 and more ASCII after it"));
    // The lone lead is byte 22: one block of 16 is skipped, then the short tail is walked byte by
    // byte up to it.
    EXPECT_FALSE(is_valid_utf8("twelve bytes and then \xc3"));
    // The literal is split because a hexadecimal escape takes every hexadecimal digit after it, so
    // the digits following \xff would join the escape.
    EXPECT_FALSE(is_valid_utf8("0123456789abcdef\xff"
                               "0123456789abcdef"));
}

// Validity as one sequence at a time gives it, which the block skip must
// agree with wherever a sequence stands relative to a block.
bool valid_sequence_by_sequence(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const int length = utf8_sequence(text, at);
        // Must return before the addition below: a negative length cast to size_t would wrap.
        if (length <= 0) return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

TEST(Utf8Validity, AgreesWithTheSequenceCheckAtEveryOffsetAroundTheBlocks) {
    // Pieces with something after a complete character, such as C3 A9 80, check that the scan
    // resumes exactly where the sequence ended.
    const std::string_view pieces[] = {
        "\xc3\xa9",
        "\xe2\x82\xac",
        "\xf0\x9f\x98\x80",
        "\xef\xbf\xbd",
        "\x80",
        "\xbf",
        "\xc0\x80",
        "\xc1\xbf",
        "\xe0\x80\x80",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
        "\xf5\x80\x80\x80",
        "\xff",
        "\xe2\x82",
        "\xe2\x82x",
        "\xf0\x9f\x98",
        "\xc3\xa9\xc3\xa9",
        "\xc3\xa9\x80",
        "\xe2\x82\xac\xe2",
    };
    for (const std::string_view piece : pieces) {
        // Within a first or second block, across their edge and in the
        // stretch shorter than a block at the end; then at the very end,
        // where a truncated sequence is cut by the text itself.
        for (std::size_t at = 0; at <= 40; ++at) {
            // With 20 bytes after the piece a full block is always left where it starts; with 0 or
            // 1 the short tail is reached too. For E2 82 AC at offset 15, the scan jumps to 15,
            // takes three bytes and reads its next block from 18, so blocks are not tied to
            // multiples of 16.
            for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{20}}) {
                const std::string text =
                    std::string(at, 'a') + std::string(piece) + std::string(after, 'b');
                EXPECT_EQ(is_valid_utf8(text), valid_sequence_by_sequence(text))
                    << testing::PrintToString(text);
            }
        }
    }
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    EXPECT_EQ(utf8_lossy("ok"), "ok");
    // ED does not allow A0 as its second byte, so ED is replaced alone and A0 and 80 follow as
    // stray continuation bytes: three replacements. The truncated F0 9F 98 below is a valid
    // beginning and gets a single one.
    EXPECT_EQ(utf8_lossy("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98"), "\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}

TEST(ScalarDecoding, GivesOneValuePerScalarAndReplacesEachBadByte) {
    EXPECT_EQ(decode_scalars(""), U"");
    EXPECT_EQ(decode_scalars("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z"),
              U"a\u00e9\u20ac\U0001f600z");
    // Unlike utf8_lossy, decode_scalars advances one byte after a failure, so the truncated E2 82
    // gives two U+FFFD here, not one.
    EXPECT_EQ(decode_scalars("a\xffz\xe2\x82"), U"a\ufffdz\ufffd\ufffd");
    EXPECT_EQ(encode_scalars(decode_scalars("plain ASCII")), "plain ASCII");
}

TEST(ScalarCount, CountsScalarValuesNotBytes) {
    // An accented letter, a euro sign and a character outside the BMP.
    const std::string_view text = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    EXPECT_EQ(scalar_count(text), 3u);
    EXPECT_EQ(scalar_count(""), 0u);
    EXPECT_EQ(scalar_offset(text, 0), 0u);
    EXPECT_EQ(scalar_offset(text, 1), 2u);
    EXPECT_EQ(scalar_offset(text, 2), 5u);
    // An index equal to the count, or beyond it, gives the size (2 + 3 + 4 = 9 bytes) rather than
    // an error.
    EXPECT_EQ(scalar_offset(text, 3), text.size());
    EXPECT_EQ(scalar_offset(text, 99), text.size());
    // Counted and passed by words of eight bytes: characters straddling a
    // word's edge, and a tail shorter than a word.
    for (std::size_t lead = 0; lead < 18; ++lead) {
        SCOPED_TRACE(lead);
        std::string padded(lead, 'a');
        for (int i = 0; i < 3; ++i)
            padded += text;
        // Three copies of a text of three scalars add 9 to the padding, though they take 27 bytes.
        EXPECT_EQ(scalar_count(padded), lead + 9);
        EXPECT_EQ(scalar_offset(padded, lead), lead);
        EXPECT_EQ(scalar_offset(padded, lead + 1), lead + 2);
        // Four scalars past the padding are one whole copy (9 bytes) and the two-byte letter of
        // the next, hence 11.
        EXPECT_EQ(scalar_offset(padded, lead + 4), lead + 11);
        EXPECT_EQ(scalar_offset(padded, lead + 9), padded.size());
        // Pure ASCII asked for its own length: at 8 or 16 the word loop consumes everything and
        // the byte loop never runs.
        EXPECT_EQ(scalar_offset(std::string_view(padded).substr(0, lead), lead), lead);
    }
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // U+200B lies just past the white space range 2000 to 200A, so it stays. The stray 80 is
    // ill-formed and stops the trimming from both ends.
    const Case cases[] = {
        {"  a b\t\n", "a b"},
        {"\xc2\xa0x\xe3\x80\x80", "x"},     // no-break and ideographic space
        {"\xe2\x80\x8bx", "\xe2\x80\x8bx"}, // zero-width space is not white space
        {"\xc2\x85\xe2\x80\xa8x\xe2\x80\xa9", "x"},
        {"   ", ""},
        {"", ""},
        {" \x80 ", "\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(AsciiEquality, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(equals_ignoring_ascii_case("Heading 1", "hEADING 1"));
    // The two letters differ by 20 hex in their last byte, just as ASCII cases do, and so do "["
    // and "{" below; neither pair may fold.
    EXPECT_FALSE(equals_ignoring_ascii_case("\xc3\x89", "\xc3\xa9"));
    EXPECT_FALSE(equals_ignoring_ascii_case("[", "{")) << "only A-Z fold";
    EXPECT_FALSE(equals_ignoring_ascii_case("ab", "abc"));
}

TEST(HexDigits, ReadEitherCaseAndRefuseTheRest) {
    EXPECT_EQ(hex_digit_value('0'), 0);
    EXPECT_EQ(hex_digit_value('9'), 9);
    EXPECT_EQ(hex_digit_value('a'), 10);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('g'), -1);
    // "/" is the character directly before "0", as "g" is the one directly after "f".
    EXPECT_EQ(hex_digit_value('/'), -1);
}

TEST(DecimalText, TakesTheWholeTextWithAnOptionalSign) {
    struct Case {
        std::string_view in;
        std::optional<double> number;
        std::optional<std::int64_t> integer;
    };
    // Out-of-range texts are told apart by the place of their first significant digit. "1000e-330"
    // has four digits before the exponent, 4 - 330 = -326, so it reads as zero; "0.001e312" gives
    // -2 + 312 = 310, so it is refused. Negative underflow yields -0.0, which compares equal to
    // the 0 expected here.
    const Case cases[] = {
        {"12", 12, 12},
        {"+12", 12, 12},
        {"-12", -12, -12},
        {"1.5", 1.5, std::nullopt},
        {".5", 0.5, std::nullopt},
        {"-1e3", -1000, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12 ", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"1e-999", 0, std::nullopt},
        {"-0.0001e-400", 0, std::nullopt},
        {"1000e-330", 0, std::nullopt},
        {"0.001e312", std::nullopt, std::nullopt},
        {"99999999999999999999", 1e20, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_decimal(c.in), c.number) << c.in;
        EXPECT_EQ(read_decimal_integer(c.in), c.integer) << c.in;
    }
    // An 8-bit type is still read as a number, not as a character, and its own range decides: 255
    // fits, 256 is refused.
    EXPECT_EQ(read_decimal_integer<std::uint8_t>("255"), std::uint8_t{255});
    EXPECT_EQ(read_decimal_integer<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(read_decimal_integer<std::uint32_t>("-1"), std::nullopt);
}

TEST(AsciiOrdering, FoldsLettersAndSortsPrefixesFirst) {
    // Without folding, "a" (61 hex) would sort after "A" (41 hex) and the result would be greater;
    // folded, c against D decides.
    EXPECT_EQ(compare_ignoring_ascii_case("abc", "ABD"), std::weak_ordering::less);
    EXPECT_EQ(compare_ignoring_ascii_case("ABC", "abc"), std::weak_ordering::equivalent);
    EXPECT_EQ(compare_ignoring_ascii_case("ab", "ABC"), std::weak_ordering::less);
    EXPECT_TRUE(ends_with_ignoring_ascii_case("/word/_RELS/x.XML.Rels", ".rels"));
    // A text shorter than the suffix must simply give false.
    EXPECT_FALSE(ends_with_ignoring_ascii_case("s", ".rels"));
}

} // namespace
} // namespace fennory::text
