/*
 * Checks the JSON writers in two ways: against literal expected texts, and by having a second
 * parser read the output back. The literal cases cover strings, integers, doubles and nested
 * objects and arrays. The round trips go through read_json and, where node can be run, through
 * JSON.parse in a child process. Both compare doubles by their bits, so a lost sign of zero or
 * last digit counts as a failure.
 */
#include "fennory/json/read.hpp"
#include "fennory/json/write.hpp"

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fennory::json {
namespace {

TEST(WriteString, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string_view in;
        std::string_view out;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"a\"b\nc\x1f", R"("a\"b\nc\u001f")"},
        {"\\/\x7f", "\"\\\\/\x7f\""},
        {"\b\t\f\r\x1b", R"("\b\t\f\r\u001b")"},
        {std::string_view("\0", 1), R"("\u0000")"},
        {"\xc3\xa9\xe2\x82\xac", "\"\xc3\xa9\xe2\x82\xac\""},
        // Long runs go through the eight-byte scan; escapes at each offset.
        {"0123456789abcdef\"0123456", R"("0123456789abcdef\"0123456")"},
        {"01234567\n", R"("01234567\n")"},
        {"0123456\\", R"("0123456\\")"},
    };
    for (const auto& c : cases) {
        std::string out;
        write_string(out, c.in);
        EXPECT_EQ(out, c.out) << "input: " << c.in;
    }
}

TEST(WriteNumber, IntegersInDecimal) {
    std::string out;
    // The minimum has no positive counterpart in its type, so negating it as an int64 would
    // overflow.
    write_integer(out, std::numeric_limits<std::int64_t>::min());
    out.push_back(' ');
    write_integer(out, std::numeric_limits<std::uint64_t>::max());
    out.push_back(' ');
    // An eight-bit value must come out as digits, not as a character.
    write_integer(out, std::uint8_t{0});
    out.push_back(' ');
    write_integer(out, std::int32_t{-7});
    out.push_back(' ');
    write_integer(out, std::uint16_t{70});
    EXPECT_EQ(out, "-9223372036854775808 18446744073709551615 0 -7 70");
}

TEST(WriteNumber, DoublesShortestPositionalOrWithExponent) {
    struct Case {
        double value;
        std::string_view text;
    };
    // The form changes between 0.00001 and 0.000001 at the small end and between 1e15 and 1e16 at
    // the large end. Positional whole numbers keep ".0", exponent forms do not gain one, and NaN
    // and both infinities become null.
    const Case cases[] = {
        {2.0, "2.0"},
        {0.5, "0.5"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {0.000012345, "0.000012345"},
        {1e16, "1e+16"},
        {1e17, "1e+17"},
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {3.0, "3.0"},
        {1234.5, "1234.5"},
        {1e15, "1000000000000000.0"},
        {123456789012345.6, "123456789012345.6"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {1e20, "1e+20"},
        {-1.25e-10, "-1.25e-10"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        std::string out;
        write_double(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

TEST(WriteNumber, DoublesReadBackUnchanged) {
    std::mt19937_64 random(20261219);
    std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
    for (int i = 0; i < 200'000; ++i) {
        // Every bit pattern (all exponents, subnormals) and everyday values.
        const double value = i % 2 == 0 ? std::bit_cast<double>(random()) : ordinary(random);
        // About one random pattern in 2048 has the exponent of a NaN or infinity; these are
        // written as null and leave no number to compare.
        if (!std::isfinite(value)) continue;
        std::string out;
        write_double(out, value);
        auto back = read_json<double>(out);
        ASSERT_TRUE(back) << out << ": " << back.error().text();
        // Comparing with == would accept 0.0 for -0.0; the bits tell them apart.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(*back), std::bit_cast<std::uint64_t>(value)) << out;
    }
}

TEST(WriteObject, SeparatesMembersAndElements) {
    std::string out;
    ObjectWriter object(out);
    write_integer(object.key("id"), 7);
    {
        // The list appends to the same string as the object, so it has to be closed before the
        // object's next key.
        ArrayWriter list(object.key("items"));
        write_bool(list.item(), true);
        write_null(list.item());
        write_string(list.item(), "x");
        list.close();
    }
    // Closing without any member or item must still give both brackets, {} here and [] on the next
    // line.
    ObjectWriter(object.key("empty")).close();
    ArrayWriter(object.key("none")).close();
    object.close();
    EXPECT_EQ(out, R"({"id":7,"items":[true,null,"x"],"empty":{},"none":[]})");
}

std::string hex_of(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        // Where char is signed, a byte such as 0xc3 is negative and would index before the table;
        // as unsigned it gives 12 and 3, so "c3". The digits are lower case like those of Node's
        // toString('hex').
        hex.push_back(digits[static_cast<unsigned char>(c) >> 4]);
        hex.push_back(digits[static_cast<unsigned char>(c) & 0xF]);
    }
    return hex;
}

// Node's JSON.parse reads the writer's output and compares each value with
// the bytes (strings, as UTF-8) or bits (numbers, as doubles) it stands for.
TEST(WriteCrossCheck, NodeReadsTheSameValues) {
    if (std::system("node --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "node is not installed; cross-check skipped";

    std::vector<std::string> strings = {
        "",
        "plain",
        "quote \" and backslash \\",
        "/slash",
        "\b\t\n\f\r",
        std::string("nul \0 inside", 12),
        "\x01\x1b\x1f\x7f",
        "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
        "\xe2\x80\xa8\xe2\x80\xa9",
        "\xef\xbf\xbf",
    };
    // Covers all 128 ASCII characters at the start of a string, bringing the list to 138.
    for (int c = 0; c < 0x80; ++c)
        strings.push_back(std::string(1, static_cast<char>(c)) + "x");
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   2.0,
                                   0.5,
                                   0.00001,
                                   1e16,
                                   1.5e-7,
                                   5e-324,
                                   1.7976931348623157e308,
                                   0.1,
                                   1e21,
                                   123456.789,
                                   -1e-300,
                                   2.2250738585072014e-308};
    std::mt19937_64 random(7);
    // Counts kept values, so rejected patterns do not shorten the list: it ends at exactly 2000.
    while (doubles.size() < 2000) {
        const double value = std::bit_cast<double>(random());
        if (std::isfinite(value)) doubles.push_back(value);
    }

    std::string text;
    ArrayWriter cases(text);
    // Appends one [value, expected] pair to the outer array. The pair must be closed before the
    // next cases.item(), since both write to text.
    const auto add = [&](auto write_value, const std::string& expected) {
        ArrayWriter pair(cases.item());
        write_value(pair.item());
        write_string(pair.item(), expected);
        pair.close();
    };
    for (const auto& s : strings)
        add([&](std::string& out) { write_string(out, s); }, hex_of(s));
    for (const double d : doubles) {
        // The bytes are taken in memory order and match the script's writeDoubleLE on a
        // little-endian host: 2.0 gives 0000000000000040.
        const auto bits = std::bit_cast<std::array<char, 8>>(d);
        add([&](std::string& out) { write_double(out, d); }, hex_of({bits.data(), bits.size()}));
    }
    // 9007199254740993 is 2^53 + 1, which no double holds; the cast and JSON.parse both round it
    // to 9007199254740992.
    for (const std::int64_t i :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{9007199254740993}, INT64_MIN}) {
        const auto bits = std::bit_cast<std::array<char, 8>>(static_cast<double>(i));
        add([&](std::string& out) { write_integer(out, i); }, hex_of({bits.data(), bits.size()}));
    }
    add([](std::string& out) { write_double(out, std::nan("")); }, "null");
    add([](std::string& out) { write_bool(out, false); }, "false");
    cases.close();

    const auto dir = std::filesystem::temp_directory_path() /
                     ("fennory-json-node-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // node starts.
    std::ofstream(dir / "cases.json", std::ios::binary) << text;
    std::ofstream(dir / "check.js") << R"(
const data = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const bad = [];
data.forEach(([value, expected], i) => {
  let got;
  if (typeof value === 'string') got = Buffer.from(value, 'utf8').toString('hex');
  else if (typeof value === 'number') { const b = Buffer.alloc(8); b.writeDoubleLE(value); got = b.toString('hex'); }
  else got = String(value);
  if (got !== expected) bad.push(i + ': ' + got + ' != ' + expected);
});
console.log(bad.length ? bad.join('\n') : 'ok ' + data.length);
)";
    // Error output is merged in, so a script that throws shows its message in the failed
    // comparison.
    const std::string command =
        "node " + (dir / "check.js").string() + " " + (dir / "cases.json").string() + " 2>&1";
    std::string output;
    // If the pipe cannot be opened, output stays empty and the final check fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove_all(dir);
    // The 6 are the four integers, the NaN and the false: 138 + 2000 + 6 gives "ok 2144", and
    // console.log adds the newline.
    EXPECT_EQ(output, "ok " + std::to_string(strings.size() + doubles.size() + 6) + "\n");
}

} // namespace
} // namespace fennory::json
