/*
 * Checks the text helpers on raw UTF-8 bytes: percent decoding, replacement of invalid sequences,
 * counting and locating scalar values, trimming and ASCII case folding. The expected values are
 * spelled as bytes, where ef bf bd is the replacement character U+FFFD.
 */
#include "fennory/model/text.hpp"

#include <gtest/gtest.h>

namespace fennory::model {
namespace {

TEST(PercentDecode, DecodesPairsAndKeepsTheRest) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // A malformed pair stays as written and decoding resumes after it. Decoded bytes must also
    // form UTF-8: in "%C3%28" the second byte cannot continue the first, so only C3 is replaced
    // and "(" remains.
    const Case cases[] = {
        {"a%20b", "a b"},
        {"%e2%82%AC", "\xe2\x82\xac"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz%41", "%zzA"},
        {"a+b", "a+b"},
        {"%ff", "\xef\xbf\xbd"},
        {"%e2%82", "\xef\xbf\xbd"},
        {"%C3%28", "\xef\xbf\xbd("},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
    EXPECT_EQ(utf8_lossy("ok"), "ok");
    // A0 may not follow ED in UTF-8, so each of the three bytes is replaced separately. The next
    // input is a valid start cut short, which gives one replacement.
    EXPECT_EQ(utf8_lossy("\xed\xa0\x80"), "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98"), "\xef\xbf\xbd");
    EXPECT_EQ(utf8_lossy("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}

TEST(ScalarCount, CountsScalarValuesNotBytes) {
    // An accented letter, a euro sign and a character outside the BMP.
    const std::string_view text = "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    EXPECT_EQ(scalar_count(text), 3u);
    EXPECT_EQ(scalar_count(""), 0u);
    // The characters take 2, 3 and 4 bytes, so they start at 0, 2 and 5. Larger indexes stop at
    // the end, 9.
    EXPECT_EQ(scalar_offset(text, 0), 0u);
    EXPECT_EQ(scalar_offset(text, 1), 2u);
    EXPECT_EQ(scalar_offset(text, 2), 5u);
    EXPECT_EQ(scalar_offset(text, 3), text.size());
    EXPECT_EQ(scalar_offset(text, 99), text.size());
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEnds) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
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

TEST(AsciiIequals, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(ascii_iequals("Heading 1", "hEADING 1"));
    EXPECT_FALSE(ascii_iequals("\xc3\x89", "\xc3\xa9"));
    // These two differ only in the bit that separates upper and lower case letters.
    EXPECT_FALSE(ascii_iequals("[", "{")) << "only A-Z fold";
    EXPECT_FALSE(ascii_iequals("ab", "abc"));
}

} // namespace
} // namespace fennory::model
