/*
 * Checks the percent decoders against tables of inputs and expected bytes, and the encoder against
 * Python's urllib run in a child process. The lenient and strict decoders get several of the same
 * stray "%" inputs, which one must keep and the other must refuse. The comparison with Python is
 * skipped where python3 cannot be run.
 */
#include "fennory/text.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace fennory::text {
namespace {

TEST(PercentDecode, DecodesPairsAndKeepsTheRest) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    // Escapes become bytes first and UTF-8 is mended afterwards: "%e2%82" gives one truncated
    // sequence, so one U+FFFD, while in "%C3%28" the 28 cannot continue C3 and survives as "(".
    const Case cases[] = {
        {"a%20b", "a b"},
        {"%41%62", "Ab"},
        {"%e2%82%AC", "\xe2\x82\xac"},
        {"100%", "100%"},
        {"%", "%"},
        {"%4", "%4"},
        {"a%4", "a%4"},
        {"%zz", "%zz"},
        {"%zz%41", "%zzA"},
        {"a+b", "a+b"},
        {"%ff", "\xef\xbf\xbd"},
        {"%e2%82", "\xef\xbf\xbd"},
        {"%C3%28", "\xef\xbf\xbd("},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percent_decode(c.in), c.out) << c.in;
}

TEST(PercentDecodeStrict, GivesTheBytesOrNothingWhenAPercentStartsNoEscape) {
    struct Case {
        std::string_view in;
        std::optional<std::string> out;
    };
    // An empty text yields an engaged optional holding an empty string, not nullopt.
    const Case cases[] = {
        {"", ""},
        {"/a%20b+c", "/a b+c"},
        {"%e9%C3", "\xe9\xc3"}, // bytes as they are, not mended
        {"%", std::nullopt},
        {"a%4", std::nullopt},
        {"a%2.docx", std::nullopt},
        {"%zz", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(percent_decode_strict(c.in), c.out) << c.in;
}

// The encoding of Python's urllib.parse.quote with no safe characters.
std::optional<std::string> python_quote(const std::string& text) {
    // Hex digits carry the text through the shell, so quotes, spaces or newlines in it cannot be
    // taken as shell syntax.
    std::string hex;
    // The unsigned type matters: a negative char would print as "ffffff.." and be cut to fit
    // `pair`.
    for (const unsigned char c : text) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", c);
        hex += pair;
    }
    const std::string command =
        "python3 -c 'import sys, urllib.parse; "
        "sys.stdout.write(urllib.parse.quote(bytes.fromhex(sys.argv[1]), safe=\"\"))' " +
        hex + " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return std::nullopt;
    std::string out;
    std::array<char, 256> buffer;
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get()))
        out.append(buffer.data(), n);
    // The exit status is not looked at; empty output stands for failure, so `text` must not be
    // empty.
    return out.empty() ? std::nullopt : std::optional(out);
}

TEST(PercentEncode, MatchesPythonAndKeepsWhatItIsTold) {
    EXPECT_EQ(percent_encode("/d/a b%\xFF~", "/"), "/d/a%20b%25%FF~");
    if (std::system("python3 -c 'import urllib.parse' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 with urllib.parse is not available";
    std::string every_byte;
    // NUL is left out, and the counter is an int because a char could not reach 256.
    for (int c = 1; c < 256; ++c)
        every_byte += static_cast<char>(c);
    for (const std::string& text : {std::string("two words & more ~-._"),
                                    std::string("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"), every_byte}) {
        const auto expected = python_quote(text);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(percent_encode(text), *expected);
    }
}

} // namespace
} // namespace fennory::text
